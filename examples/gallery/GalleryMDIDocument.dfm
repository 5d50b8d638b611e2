object GalleryMDIDocument: TGalleryMDIDocument
  ClientWidth = 260
  ClientHeight = 130
  FormStyle = fsMDIChild
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OnClose = FormClose
  object DocumentButton: TButton
    Left = 12
    Top = 12
    Width = 100
    Height = 26
    Caption = '按钮'
  end
  object DocumentCheck: TCheckBox
    Left = 12
    Top = 50
    Width = 150
    Height = 17
    Caption = '复选框'
    Checked = True
  end
  object DocumentProgress: TProgressBar
    Left = 12
    Top = 80
    Width = 220
    Height = 16
    Position = 40
  end
end
