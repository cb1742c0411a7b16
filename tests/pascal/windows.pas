{ Stand-in for the Delphi unit Windows of the 32-bit versions: the names of
  the Windows API that the form units under test use, mapped onto the LCL. }
unit Windows;

interface

uses
  LCLType;

{$I wintypes.inc}
{$I winprocs.inc}

implementation

uses
  LCLIntf;

{$I winprocs_bodies.inc}

end.
