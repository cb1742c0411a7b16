inherited NameDialog: TNameDialog
  Caption = 'Your name'
  ClientHeight = 200
  inherited Bevel1: TBevel
    Height = 144
  end
  inherited OKButton: TButton
    Top = 164
    Caption = 'Save'
  end
  inherited CancelButton: TButton
    Top = 164
  end
  object NameLabel: TLabel [3]
    Left = 24
    Top = 24
    Width = 80
    Height = 13
    Caption = 'Name:'
  end
  object NameEdit: TEdit [4]
    Left = 24
    Top = 44
    Width = 272
    Height = 21
    TabOrder = 2
  end
end
