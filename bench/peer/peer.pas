{ An independent implementation of the two form conversions, for checks and
  benchmarks: runs the Classes unit's ObjectResourceToText or
  ObjectTextToResource on one input file and one output file, either on file
  streams or on memory streams loaded from and saved to the files.

  Usage: peer r2t|t2r file|mem INPUT OUTPUT
    r2t  resource file (.dfm, .res) to form text
    t2r  form text to resource file
  Exit code 0 on success, 1 when the conversion fails (the exception's class
  and message go to standard error), 2 for a bad command line. }
program peer;

{$mode objfpc}{$H+}

uses
  Classes, SysUtils;

procedure Usage;
begin
  WriteLn(StdErr, 'usage: peer r2t|t2r file|mem INPUT OUTPUT');
  Halt(2);
end;

procedure Convert(const Direction: string; Input, Output: TStream);
begin
  if Direction = 'r2t' then
    ObjectResourceToText(Input, Output)
  else
    ObjectTextToResource(Input, Output);
end;

procedure ConvertFiles(const Direction, InputName, OutputName: string);
var
  Input, Output: TFileStream;
begin
  Input := TFileStream.Create(InputName, fmOpenRead or fmShareDenyWrite);
  try
    Output := TFileStream.Create(OutputName, fmCreate);
    try
      Convert(Direction, Input, Output);
    finally
      Output.Free;
    end;
  finally
    Input.Free;
  end;
end;

procedure ConvertInMemory(const Direction, InputName, OutputName: string);
var
  Input, Output: TMemoryStream;
begin
  Input := TMemoryStream.Create;
  try
    Input.LoadFromFile(InputName);
    Output := TMemoryStream.Create;
    try
      Convert(Direction, Input, Output);
      Output.SaveToFile(OutputName);
    finally
      Output.Free;
    end;
  finally
    Input.Free;
  end;
end;

var
  Direction, Mode: string;
begin
  if ParamCount <> 4 then
    Usage;
  Direction := ParamStr(1);
  Mode := ParamStr(2);
  if ((Direction <> 'r2t') and (Direction <> 't2r')) or
     ((Mode <> 'file') and (Mode <> 'mem')) then
    Usage;
  try
    if Mode = 'file' then
      ConvertFiles(Direction, ParamStr(3), ParamStr(4))
    else
      ConvertInMemory(Direction, ParamStr(3), ParamStr(4));
  except
    on E: Exception do
    begin
      WriteLn(StdErr, E.ClassName, ': ', E.Message);
      Halt(1);
    end;
  end;
end.
