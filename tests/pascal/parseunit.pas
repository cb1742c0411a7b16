{ Judges the grammar of one Object Pascal unit with Free Pascal's own parser
  library: parseunit <file>. Delphi mode, WIN32 and MSWINDOWS defined as for
  the compilers the units were written for. The units it uses are never
  loaded: the tree container knows no module and no element, so every unit
  and every type from elsewhere stays an unresolved reference, and only the
  grammar is judged. Include files are looked up next to the unit.
  Exit code 0 when the unit parses; otherwise 1 and the parser's message,
  which names the line, on standard output; 2 for a wrong command line. }
program ParseUnit;

{$mode objfpc}{$H+}

uses
  SysUtils, Classes, PasTree, PScanner, PParser;

type
  { Makes the elements that the parser asks for and knows no others. }
  TGrammarOnly = class(TPasTreeContainer)
  public
    function CreateElement(AClass: TPTreeElement; const AName: String;
      AParent: TPasElement; AVisibility: TPasMemberVisibility;
      const ASourceFilename: String; ASourceLinenumber: Integer): TPasElement;
      overload; override;
    function FindElement(const AName: String): TPasElement; override;
  end;

  { Resources are no part of the grammar: every $R directive is taken as it
    is written, without a file. }
  TNoResources = class(TFileResolver)
  public
    function FindResourceFileName(const AFileName: String): String; override;
    procedure Ignore(Sender: TObject; const AFileName: String; AOptions: TStrings);
  end;

function TGrammarOnly.CreateElement(AClass: TPTreeElement; const AName: String;
  AParent: TPasElement; AVisibility: TPasMemberVisibility;
  const ASourceFilename: String; ASourceLinenumber: Integer): TPasElement;
begin
  Result := AClass.Create(AName, AParent);
  Result.Visibility := AVisibility;
  Result.SourceFilename := ASourceFilename;
  Result.SourceLinenumber := ASourceLinenumber;
end;

function TGrammarOnly.FindElement(const AName: String): TPasElement;
begin
  Result := nil;
end;

function TNoResources.FindResourceFileName(const AFileName: String): String;
begin
  Result := AFileName;
end;

procedure TNoResources.Ignore(Sender: TObject; const AFileName: String; AOptions: TStrings);
begin
end;

var
  FileName: String;
  Resolver: TNoResources;
  Scanner: TPascalScanner;
  Parser: TPasParser;
  Engine: TGrammarOnly;
  Module: TPasModule;
begin
  if ParamCount <> 1 then
  begin
    WriteLn('usage: parseunit <file>');
    Halt(2);
  end;
  FileName := ParamStr(1);
  Resolver := TNoResources.Create;
  Resolver.AddIncludePath(ExtractFilePath(ExpandFileName(FileName)));
  Engine := TGrammarOnly.Create;
  Scanner := TPascalScanner.Create(Resolver);
  Parser := TPasParser.Create(Scanner, Resolver, Engine);
  Module := nil;
  try
    try
      Scanner.SetCompilerMode('DELPHI');
      Scanner.AddDefine('WIN32');
      Scanner.AddDefine('MSWINDOWS');
      Scanner.RegisterResourceHandler('*', @Resolver.Ignore);
      Scanner.OpenFile(FileName);
      Parser.ParseMain(Module);
    except
      { The parser's and the scanner's messages name the file, the line and
        the column themselves. }
      on E: EParserError do
      begin
        WriteLn(E.Message);
        ExitCode := 1;
      end;
      on E: EScannerError do
      begin
        WriteLn(E.Message);
        ExitCode := 1;
      end;
      on E: Exception do
      begin
        WriteLn(E.ClassName, ': ', E.Message);
        ExitCode := 1;
      end;
    end;
  finally
    if Module <> nil then
      Module.Release;
    Parser.Free;
    Scanner.Free;
    Engine.Free;
    Resolver.Free;
  end;
end.
