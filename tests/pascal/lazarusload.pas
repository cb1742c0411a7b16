{ Creates a component the way a Lazarus program creates one from a
  component unit, Create(nil), which loads its resource, and prints what it
  loaded: "Root=Class" for the component, then one "Name: Class" line for
  every component it owns, in the order they were created (the order of the
  stream). An exception while loading is printed as "Failed=Class: Message"
  and ends the program with exit code 1.

  A test writes the program that names the generated unit and its class:
    program lazload; uses Interfaces, Forms, LazarusLoad, panelx;
    begin LoadAndPrint(TMemo1); end. }
unit LazarusLoad;

{$mode objfpc}{$H+}

interface

uses
  Classes;

procedure LoadAndPrint(ComponentClass: TComponentClass);

implementation

uses
  SysUtils, Forms;

procedure LoadAndPrint(ComponentClass: TComponentClass);
var
  Root: TComponent;
  I: Integer;
begin
  Application.Initialize;
  try
    Root := ComponentClass.Create(nil);
  except
    on E: Exception do
    begin
      WriteLn('Failed=', E.ClassName, ': ', E.Message);
      Halt(1);
    end;
  end;
  WriteLn('Root=', Root.ClassName);
  for I := 0 to Root.ComponentCount - 1 do
    WriteLn(Root.Components[I].Name, ': ', Root.Components[I].ClassName);
  Root.Free;
end;

end.
