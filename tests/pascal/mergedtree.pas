{ Prints a component built level by level from the resources of a chain of
  component units, for the tests of forms that inherit from a form: the root
  and then every component it owns, in the order they were created, one line
  "Name: Class" each, followed by "  Name=Value" lines for Left, Top, Width,
  Height, Caption, Text, Tag and Visible where the class publishes them, and for a
  control "  Parent=Name" and "  Showing=TRUE" or "FALSE". In strings, every
  byte below 32 or above 126 and the backslash are written as \xHH.

  PassOverUnknown, given each level's reader (from an override of
  ReadState), makes the reader pass over the properties the LCL's classes
  lack, printing each as "Skipped=Name: Class.Property". }
unit MergedTree;

interface

uses
  Classes;

procedure PassOverUnknown(Reader: TReader);

procedure PrintMergedTree(Root: TComponent);

implementation

uses
  SysUtils, TypInfo, Controls;

const
  PropertyNames: array[0..7] of string =
    ('Left', 'Top', 'Width', 'Height', 'Caption', 'Text', 'Tag', 'Visible');

type
  TSkipper = class
    procedure PropertyNotFound(Reader: TReader; Instance: TPersistent;
      var PropName: string; IsPath: Boolean; var Handled, Skip: Boolean);
  end;

var
  Skipper: TSkipper;

procedure TSkipper.PropertyNotFound(Reader: TReader; Instance: TPersistent;
  var PropName: string; IsPath: Boolean; var Handled, Skip: Boolean);
var
  Owner: string;
begin
  Owner := '';
  if Instance is TComponent then
    Owner := TComponent(Instance).Name;
  WriteLn('Skipped=', Owner, ': ', Instance.ClassName, '.', PropName);
  Skip := True;
end;

procedure PassOverUnknown(Reader: TReader);
begin
  if Skipper = nil then
    Skipper := TSkipper.Create;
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

procedure PrintComponent(C: TComponent);
var
  I: Integer;
  Info: PPropInfo;
begin
  WriteLn(C.Name, ': ', C.ClassName);
  for I := Low(PropertyNames) to High(PropertyNames) do
  begin
    Info := GetPropInfo(C, PropertyNames[I]);
    if Info = nil then
      Continue;
    case Info^.PropType^.Kind of
      tkInteger:
        WriteLn('  ', PropertyNames[I], '=', GetOrdProp(C, Info));
      tkInt64:
        WriteLn('  ', PropertyNames[I], '=', GetInt64Prop(C, Info));
      tkBool, tkEnumeration:
        WriteLn('  ', PropertyNames[I], '=', GetEnumProp(C, Info));
      tkSString, tkLString, tkAString, tkUString, tkWString:
        WriteLn('  ', PropertyNames[I], '=', Escaped(GetStrProp(C, Info)));
    end;
  end;
  if C is TControl then
  begin
    if TControl(C).Parent = nil then
      WriteLn('  Parent=(none)')
    else
      WriteLn('  Parent=', TControl(C).Parent.Name);
    WriteLn('  Showing=', BoolToStr(TControl(C).IsVisible, 'TRUE', 'FALSE'));
  end;
end;

procedure PrintMergedTree(Root: TComponent);
var
  I: Integer;
begin
  PrintComponent(Root);
  for I := 0 to Root.ComponentCount - 1 do
    PrintComponent(Root.Components[I]);
end;

end.
