unit Unit1;

interface

uses
  SysUtils, Classes, Controls, Forms, ExtCtrls, StdCtrls;

type
  TForm1 = class(TForm)
    Panel1: TPanel;
    Button1: TButton;
    procedure FormCreate(Sender: TObject);
    procedure FormDestroy(Sender: TObject);
    procedure Button1Click(Sender: TObject);
  private
    { Private declarations }
  public
    { Public declarations }
  end;

var
  Form1: TForm1;

implementation

{$R *.DFM}

procedure TForm1.FormCreate(Sender: TObject);
begin
  Button1.Tag := 0;
end;

procedure TForm1.FormDestroy(Sender: TObject);
begin
  Button1.Tag := -1;
end;

procedure TForm1.Button1Click(Sender: TObject);
begin
  Button1.Tag := Button1.Tag + 1;
end;

end.
