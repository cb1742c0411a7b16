{ Stand-in for the Delphi unit Tabs: the tab set control, with the
  properties and events that the form units under test use. }
unit Tabs;

interface

uses
  Classes, Controls;

type
  TTabChangeEvent = procedure(Sender: TObject; NewTab: Integer;
    var AllowChange: Boolean) of object;

  TTabSet = class(TCustomControl)
  private
    FTabs: TStrings;
    FTabIndex: Integer;
    FOnChange: TTabChangeEvent;
    procedure SetTabs(Value: TStrings);
  public
    constructor Create(AOwner: TComponent); override;
    destructor Destroy; override;
  published
    property Tabs: TStrings read FTabs write SetTabs;
    property TabIndex: Integer read FTabIndex write FTabIndex default -1;
    property OnChange: TTabChangeEvent read FOnChange write FOnChange;
    property OnClick;
    property Align;
    property Font;
  end;

implementation

constructor TTabSet.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
  FTabs := TStringList.Create;
  FTabIndex := -1;
end;

destructor TTabSet.Destroy;
begin
  FTabs.Free;
  inherited Destroy;
end;

procedure TTabSet.SetTabs(Value: TStrings);
begin
  FTabs.Assign(Value);
end;

end.
