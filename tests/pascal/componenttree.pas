{ Prints a component and the components it owns, for the tests that load a
  generated component from its resource: one line "Name: Class" per
  component, the root first and then the owned ones in the order they were
  created (the order of the stream), each followed by the values of Left, Top,
  Width, Height, Caption, Tag and Visible that its class publishes, one
  "  Name=Value" line each, and for a control the name of its parent,
  "  Parent=Name" ("(none)" without one). A component without published
  Left and Top (a non-visual one) keeps them in its design information, and
  they are printed from there. Each component's lines are flushed at once, so
  that messages of the widgetset on standard error fall between them. In strings, every byte below 32 or above 126 and the
  backslash are written as \xHH.

  The root is an instance of the program's loader, a class derived from the
  generated one; RootClass, the class it derives from, is printed for it.

  A Delphi form may store properties that the LCL's classes do not have. The
  loader hands its reader to PassOverUnknownProperties from an override of
  ReadState, the one place where the reader that ReadComponentRes makes is
  seen; the reader then passes over every such property, and each one is
  printed as it is met, "Skipped=Name: Class.Property", for the caller to
  judge. }
unit ComponentTree;

interface

uses
  Classes;

procedure PassOverUnknownProperties(Reader: TReader; RootClass: TComponentClass);

procedure PrintComponentTree(Root: TComponent; RootClass: TComponentClass);

implementation

uses
  SysUtils, TypInfo, Controls;

const
  PropertyNames: array[0..6] of string =
    ('Left', 'Top', 'Width', 'Height', 'Caption', 'Tag', 'Visible');

type
  TPropertySkipper = class
    RootClass: TComponentClass;
    procedure PropertyNotFound(Reader: TReader; Instance: TPersistent;
      var PropName: string; IsPath: Boolean; var Handled, Skip: Boolean);
  end;

var
  Skipper: TPropertySkipper;

procedure TPropertySkipper.PropertyNotFound(Reader: TReader;
  Instance: TPersistent; var PropName: string; IsPath: Boolean;
  var Handled, Skip: Boolean);
var
  Owner, OwnerClass: string;
begin
  Owner := '';
  OwnerClass := Instance.ClassName;
  if Instance is TComponent then
    Owner := TComponent(Instance).Name;
  if Instance = Reader.Root then
    OwnerClass := RootClass.ClassName;
  WriteLn('Skipped=', Owner, ': ', OwnerClass, '.', PropName);
  Flush(Output);
  Skip := True;
end;

procedure PassOverUnknownProperties(Reader: TReader; RootClass: TComponentClass);
begin
  if Skipper = nil then
    Skipper := TPropertySkipper.Create;
  Skipper.RootClass := RootClass;
  Reader.OnPropertyNotFound := Skipper.PropertyNotFound;
end;

function Escaped(const S: string): string;
var
  I: Integer;
begin
  Result := '';
  for I := 1 to Length(S) do
    if (S[I] < ' ') or (S[I] > '~') or (S[I] = '\') then
      Result := Result + '\x' + IntToHex(Ord(S[I]), 2)
    else
      Result := Result + S[I];
end;

procedure PrintValue(C: TComponent; const Name: string);
var
  Info: PPropInfo;
begin
  Info := GetPropInfo(C, Name);
  if Info = nil then
  begin
    if Name = 'Left' then
      WriteLn('  Left=', SmallInt(LongRec(C.DesignInfo).Lo))
    else if Name = 'Top' then
      WriteLn('  Top=', SmallInt(LongRec(C.DesignInfo).Hi));
    Exit;
  end;
  case Info^.PropType^.Kind of
    tkInteger, tkChar, tkWChar:
      WriteLn('  ', Name, '=', GetOrdProp(C, Info));
    tkInt64, tkQWord:
      WriteLn('  ', Name, '=', GetInt64Prop(C, Info));
    tkBool, tkEnumeration:
      WriteLn('  ', Name, '=', GetEnumProp(C, Info));
    tkSString, tkLString, tkAString, tkUString, tkWString:
      WriteLn('  ', Name, '=', Escaped(GetStrProp(C, Info)));
  end;
end;

procedure PrintComponent(C: TComponent; const ClassName: string);
var
  I: Integer;
begin
  WriteLn(C.Name, ': ', ClassName);
  for I := Low(PropertyNames) to High(PropertyNames) do
    PrintValue(C, PropertyNames[I]);
  if C is TControl then
    if TControl(C).Parent = nil then
      WriteLn('  Parent=(none)')
    else
      WriteLn('  Parent=', TControl(C).Parent.Name);
  Flush(Output);
end;

procedure PrintComponentTree(Root: TComponent; RootClass: TComponentClass);
var
  I: Integer;
begin
  if not (Root is RootClass) then
    raise Exception.CreateFmt('%s is no %s', [Root.ClassName, RootClass.ClassName]);
  PrintComponent(Root, RootClass.ClassName);
  for I := 0 to Root.ComponentCount - 1 do
    PrintComponent(Root.Components[I], Root.Components[I].ClassName);
end;

end.
