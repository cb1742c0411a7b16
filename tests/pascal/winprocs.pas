{ Stand-in for the Delphi 1 unit WinProcs: the functions of the Windows API
  that the form units under test call, mapped onto the LCL. }
unit WinProcs;

interface

uses
  LCLType;

type
  HDC = LCLType.HDC;

{$I winprocs.inc}

implementation

uses
  LCLIntf;

{$I winprocs_bodies.inc}

end.
