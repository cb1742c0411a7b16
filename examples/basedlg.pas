unit BaseDlg;

interface

uses
  Classes, Controls, Forms, StdCtrls, ExtCtrls;

type
  TBaseDialog = class(TForm)
    Bevel1: TBevel;
    OKButton: TButton;
    CancelButton: TButton;
    procedure FormCreate(Sender: TObject);
  private
    { Private declarations }
  public
    { Public declarations }
  end;

var
  BaseDialog: TBaseDialog;

implementation

{$R *.DFM}

procedure TBaseDialog.FormCreate(Sender: TObject);
begin
  OKButton.Tag := 1;
end;

end.
