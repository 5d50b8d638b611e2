object DescribedForm: TDescribedForm
  Left = 216
  Top = 175
  Caption = 'Norvath Q740-WNX参数设置软件V1.2'
  ClientWidth = 500
  ClientHeight = 300
  Color = clBtnFace
  Font.Name = 'MS Sans Serif'
  Font.Height = -11
  Menu = mm1
  object lbl1: TLabel
    Left = 8
    Top = 8
    Caption = '[PC端口参数]    串口号'
  end
  object ComboBoxBaud: TComboBox
    Left = 156
    Top = 4
    Width = 261
    Height = 21
    Items.Strings = (
      '1200'
      '9600'
      '115200')
    ItemIndex = 1
    OnChange = ComboChange
  end
  object pgc1: TPageControl
    Left = 8
    Top = 32
    Width = 400
    Height = 200
    ActivePage = ts3
    object ts1: TTabSheet
      Caption = '串口配置'
      object pnlNetChTCP: TPanel
        Visible = False
        object ButtonOpen: TButton
          Caption = '打开串口'
          Default = True
        end
      end
    end
    object ts3: TTabSheet
      Caption = '通讯模式配置'
    end
  end
  object mm1: TMainMenu
    object MenuAbout: TMenuItem
      Caption = '关于'
      ShortCut = 16449
      OnClick = AboutClick
    end
  end
  object tmr1: TTimer
    Interval = 100
  end
  object SaveDialog1: TSaveDialog
    DefaultExt = '.txt'
    Filter = '配置文件|*.txt'
    Options = [ofOverwritePrompt, ofHideReadOnly, ofEnableSizing]
  end
end
