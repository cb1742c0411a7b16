{ Stand-in for the Delphi 1 unit WinTypes: the types and constants of the
  Windows API that the form units under test use, mapped onto the LCL. }
unit WinTypes;

interface

uses
  LCLType;

{$I wintypes.inc}

implementation

end.
