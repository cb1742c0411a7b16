object BaseDialog: TBaseDialog
  Left = 200
  Top = 120
  BorderStyle = bsDialog
  Caption = 'Dialog'
  ClientHeight = 180
  ClientWidth = 320
  OnCreate = FormCreate
  object Bevel1: TBevel
    Left = 8
    Top = 8
    Width = 304
    Height = 124
  end
  object OKButton: TButton
    Left = 156
    Top = 144
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    TabOrder = 0
  end
  object CancelButton: TButton
    Left = 237
    Top = 144
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    TabOrder = 1
  end
end
