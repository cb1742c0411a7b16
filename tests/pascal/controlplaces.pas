{ Shows a loaded component as a user sees it, and the form it was made from
  beside it, for the tests that judge what a generated component shows.

  ReportExceptions makes an exception that reaches the application's message
  loop print "LoopException=CLASS: MESSAGE", where the LCL would show a
  message box and wait for a user; the program goes on. PrintException
  prints "Exception=CLASS: MESSAGE".

  ShowInHost makes a host form the parent of a component (the caller creates
  the component with the host as its owner) and shows the host, its client
  area sized to the component (as the widgetset sizes it, where that is
  larger). LoadForm reads a form stream from a file into a
  plain TForm, as the form's own unit would load it, and shows it too: the
  form's methods are not there, so every event property is left empty, and
  properties that the LCL's classes lack are passed over.

  PrintPlaces prints one line for the root, when it is a control, and one for
  each control it owns, in that order:
    "Place=NAME|CLASS|PARENT|VISIBLE|LEFT,TOP,WIDTH,HEIGHT|CW,CH|X,Y|SEEN"
  VISIBLE is the control's own Visible (1 or 0); the bounds are in the
  parent's client area; CW,CH is the control's own client size; X,Y the
  top-left corner in the root's client area, the sum of the Left and Top of
  the control and of every parent below the root (the root's own is 0,0).
  SEEN is "shown" when the user sees the control whole: it and every parent
  up to the window are visible, and each lies inside its own parent's client
  area; else it names the first of them that is not, and why. A control
  without a name (a notebook's page) is named by its class. }
unit ControlPlaces;

interface

uses
  Classes, SysUtils, Controls, Forms;

procedure ReportExceptions;

procedure PrintException(E: Exception);

function NewHost: TForm;

procedure ShowInHost(Host: TForm; Component: TComponent);

function LoadForm(const FileName: string): TForm;

procedure PrintPlaces(Root: TComponent);

implementation

type
  TExceptionReport = class
    procedure Report(Sender: TObject; E: Exception);
  end;

  TFormReading = class
    procedure FindMethod(Reader: TReader; const MethodName: string;
      var Address: CodePointer; var Error: Boolean);
    procedure PropertyNotFound(Reader: TReader; Instance: TPersistent;
      var PropName: string; IsPath: Boolean; var Handled, Skip: Boolean);
  end;

procedure TFormReading.FindMethod(Reader: TReader; const MethodName: string;
  var Address: CodePointer; var Error: Boolean);
begin
  Error := False;
end;

procedure TFormReading.PropertyNotFound(Reader: TReader; Instance: TPersistent;
  var PropName: string; IsPath: Boolean; var Handled, Skip: Boolean);
begin
  Skip := True;
end;

var
  Reporter: TExceptionReport;

procedure PrintException(E: Exception);
begin
  WriteLn('Exception=', E.ClassName, ': ', E.Message);
  Flush(Output);
end;

procedure TExceptionReport.Report(Sender: TObject; E: Exception);
begin
  WriteLn('LoopException=', E.ClassName, ': ', E.Message);
  Flush(Output);
end;

{ Shows a window and lets the widgetset create, size and lay out what it
  holds. What the widgetset raises in doing so is reported as the message
  loop's: the window is shown all the same. }
procedure ShowAndSettle(Window: TForm);
var
  I: Integer;
begin
  try
    Window.Show;
  except
    on E: Exception do
      Reporter.Report(Window, E);
  end;
  for I := 1 to 20 do
  begin
    Application.ProcessMessages;
    Sleep(5);
  end;
end;

procedure ReportExceptions;
begin
  if Reporter = nil then
    Reporter := TExceptionReport.Create;
  Application.OnException := Reporter.Report;
end;

function NewHost: TForm;
begin
  Result := TForm.CreateNew(nil);
  Result.Name := 'Host';
  Result.SetBounds(0, 0, 200, 200);
end;

procedure ShowInHost(Host: TForm; Component: TComponent);
var
  C: TControl;
begin
  C := nil;
  if Component is TControl then
  begin
    C := TControl(Component);
    C.Parent := Host;
    { Just the component's size: an aligned component (alClient) keeps the
      size it was made with. }
    Host.ClientWidth := C.Left + C.Width;
    Host.ClientHeight := C.Top + C.Height;
  end;
  ShowAndSettle(Host);
  { A component that the widgetset sized anew (a label to its text) gets a
    host that holds it, as the user's form would. }
  if (C <> nil) and ((C.Left + C.Width > Host.ClientWidth) or
    (C.Top + C.Height > Host.ClientHeight)) then
  begin
    Host.ClientWidth := C.Left + C.Width;
    Host.ClientHeight := C.Top + C.Height;
    ShowAndSettle(Host);
  end;
end;

function LoadForm(const FileName: string): TForm;
var
  Stream: TFileStream;
  Reader: TReader;
  Reading: TFormReading;
begin
  Result := TForm.CreateNew(nil);
  Reading := TFormReading.Create;
  Stream := TFileStream.Create(FileName, fmOpenRead);
  Reader := TReader.Create(Stream, 4096);
  try
    Reader.OnFindMethod := Reading.FindMethod;
    Reader.OnPropertyNotFound := Reading.PropertyNotFound;
    Reader.ReadRootComponent(Result);
  finally
    Reader.Free;
    Stream.Free;
    Reading.Free;
  end;
  ShowAndSettle(Result);
end;

function NameOf(C: TControl): string;
begin
  Result := C.Name;
  if Result = '' then
    Result := C.ClassName;
end;

function Seen(C: TControl): string;
var
  P: TControl;
begin
  P := C;
  while P.Parent <> nil do
  begin
    if not P.Visible then
      Exit(NameOf(P) + ' is invisible');
    if (P.Left < 0) or (P.Top < 0) or (P.Left + P.Width > P.Parent.ClientWidth) or
      (P.Top + P.Height > P.Parent.ClientHeight) then
      Exit(Format('%s (%d,%d,%d,%d) lies outside the %d x %d of %s',
        [NameOf(P), P.Left, P.Top, P.Width, P.Height, P.Parent.ClientWidth,
         P.Parent.ClientHeight, NameOf(P.Parent)]));
    P := P.Parent;
  end;
  Result := 'shown';
end;

procedure PrintPlace(Root: TComponent; C: TControl);
var
  X, Y: Integer;
  P: TControl;
  ParentName: string;
begin
  X := 0;
  Y := 0;
  P := C;
  while (P <> nil) and (P <> Root) do
  begin
    Inc(X, P.Left);
    Inc(Y, P.Top);
    P := P.Parent;
  end;
  if C.Parent = nil then
    ParentName := '(none)'
  else
    ParentName := NameOf(C.Parent);
  WriteLn('Place=', NameOf(C), '|', C.ClassName, '|', ParentName, '|',
    Ord(C.Visible), '|', C.Left, ',', C.Top, ',', C.Width, ',', C.Height, '|',
    C.ClientWidth, ',', C.ClientHeight, '|', X, ',', Y, '|', Seen(C));
  Flush(Output);
end;

procedure PrintPlaces(Root: TComponent);
var
  I: Integer;
begin
  if Root is TControl then
    PrintPlace(Root, TControl(Root));
  for I := 0 to Root.ComponentCount - 1 do
    if Root.Components[I] is TControl then
      PrintPlace(Root, TControl(Root.Components[I]));
end;

end.
