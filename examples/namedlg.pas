unit NameDlg;

interface

uses
  Classes, Controls, Forms, StdCtrls, ExtCtrls, BaseDlg;

type
  TNameDialog = class(TBaseDialog)
    NameLabel: TLabel;
    NameEdit: TEdit;
    procedure FormCreate(Sender: TObject);
  private
    { Private declarations }
  public
    { Public declarations }
  end;

var
  NameDialog: TNameDialog;

implementation

{$R *.DFM}

procedure TNameDialog.FormCreate(Sender: TObject);
begin
  inherited;
  NameEdit.Text := 'Anonymous';
end;

end.
