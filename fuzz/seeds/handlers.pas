{ A form unit with every part the rewriting looks for. }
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
    constructor Create(AOwner: TComponent); override;
    destructor Destroy; override;
  published
    procedure Register;
  end;

var
  Form1: TForm1;

implementation

{$R *.DFM}

constructor TForm1.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
end;

destructor TForm1.Destroy;
begin
  inherited Destroy;
end;

procedure TForm1.FormCreate(Sender: TObject);
var
  I: Integer;
begin
  for I := 0 to 1 do
  begin
    Button1.Tag := I;
  end;
end;

procedure TForm1.FormDestroy(Sender: TObject);
begin
  Button1.Tag := -1;
end;

procedure TForm1.Button1Click(Sender: TObject);
begin
  Button1.Tag := TForm1.Tag + TForm1.Tag;
end;

procedure Register;
begin
  RegisterComponents('Old',[TForm1]);
end;

end.
