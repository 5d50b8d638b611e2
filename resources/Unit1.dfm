object MainForm: TMainForm
  Left = 216
  Top = 175
  Width = 1050
  Height = 506
  Caption = 'Norvath Q740-WNX参数设置软件V1.2'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Menu = mm1
  object lbl1: TLabel
    Left = 8
    Top = 8
    Width = 132
    Height = 13
    Caption = '[PC端口参数]    串口号'
  end
  object ComboBoxPort: TComboBox
    Left = 156
    Top = 4
    Width = 261
    Height = 21
    ItemHeight = 13
    Text = ''
    OnDropDown = ComboBoxPortDropDown
    OnChange = ComboBoxPortChange
  end
  object lbl2: TLabel
    Left = 428
    Top = 8
    Width = 36
    Height = 13
    Caption = '波特率'
  end
  object ComboBoxBaud: TComboBox
    Left = 472
    Top = 4
    Width = 89
    Height = 21
    ItemHeight = 13
    Text = '9600'
    OnChange = ComboBoxBaudChange
    Items.Strings = (
      '1200'
      '2400'
      '4800'
      '9600'
      '14400'
      '19200'
      '28800'
      '38400'
      '57600'
      '115200'
      '230400'
      '460800'
      '921600')
    ItemIndex = 3
  end
  object lbl3: TLabel
    Left = 572
    Top = 8
    Width = 120
    Height = 13
    Caption = '数据位/校验位/停止位'
  end
  object ComboBoxData: TComboBox
    Left = 696
    Top = 4
    Width = 37
    Height = 21
    ItemHeight = 13
    Text = '8'
    OnChange = ComboBoxDataChange
    Items.Strings = (
      '7'
      '8')
    ItemIndex = 1
  end
  object ComboBoxCheck: TComboBox
    Left = 736
    Top = 4
    Width = 53
    Height = 21
    ItemHeight = 13
    Text = 'NONE'
    OnChange = ComboBoxCheckChange
    Items.Strings = (
      'NONE'
      'ODD'
      'EVEN')
    ItemIndex = 0
  end
  object ComboBoxStop: TComboBox
    Left = 792
    Top = 4
    Width = 37
    Height = 21
    ItemHeight = 13
    Text = '1'
    OnChange = ComboBoxStopChange
    Items.Strings = (
      '1'
      '2')
    ItemIndex = 0
  end
  object ButtonOpen: TButton
    Left = 833
    Top = 3
    Width = 73
    Height = 23
    Caption = '打开串口'
    OnClick = ButtonOpenClick
  end
  object CheckBoxAutoReconnect: TCheckBox
    Left = 916
    Top = 6
    Width = 81
    Height = 17
    Caption = '自动重连'
    OnClick = CheckBoxAutoReconnectClick
  end
  object pgc1: TPageControl
    Left = 8
    Top = 32
    Width = 553
    Height = 417
    ActivePage = ts3
    object ts1: TTabSheet
      Caption = '串口配置'
      object lblComBaud: TLabel
        Left = 92
        Top = 20
        Width = 48
        Height = 13
        Caption = '波特率：'
      end
      object ComboBoxSetComBaud: TComboBox
        Left = 144
        Top = 16
        Width = 145
        Height = 21
        ItemHeight = 13
        Text = '9600'
        Items.Strings = (
          '2400'
          '4800'
          '9600'
          '14400'
          '19200'
          '28800'
          '38400'
          '57600'
          '115200'
          '230400'
          '460800'
          '921600')
        ItemIndex = 2
      end
      object lblComData: TLabel
        Left = 92
        Top = 44
        Width = 48
        Height = 13
        Caption = '数据位：'
      end
      object ComboBoxSetComData: TComboBox
        Left = 144
        Top = 40
        Width = 145
        Height = 21
        ItemHeight = 13
        Text = '8'
        Items.Strings = (
          '5'
          '6'
          '7'
          '8')
        ItemIndex = 3
      end
      object lblComCheck: TLabel
        Left = 92
        Top = 68
        Width = 48
        Height = 13
        Caption = '校验位：'
      end
      object ComboBoxSetComCheck: TComboBox
        Left = 144
        Top = 64
        Width = 145
        Height = 21
        ItemHeight = 13
        Text = 'NONE'
        Items.Strings = (
          'NONE'
          'ODD'
          'EVEN')
        ItemIndex = 0
      end
      object lblComStop: TLabel
        Left = 92
        Top = 92
        Width = 48
        Height = 13
        Caption = '停止位：'
      end
      object ComboBoxSetComStop: TComboBox
        Left = 144
        Top = 88
        Width = 145
        Height = 21
        ItemHeight = 13
        Text = '1'
        Items.Strings = (
          '1'
          '1.5'
          '2')
        ItemIndex = 0
      end
      object lblComStep: TLabel
        Left = 80
        Top = 116
        Width = 60
        Height = 13
        Caption = '串口分帧：'
      end
      object EditComStep: TEdit
        Left = 144
        Top = 112
        Width = 145
        Height = 21
        Text = '100'
      end
      object lblComStepHint: TLabel
        Left = 296
        Top = 116
        Width = 120
        Height = 13
        Caption = '（范围10-10000毫秒）'
      end
      object lblComHartStep: TLabel
        Left = 56
        Top = 140
        Width = 84
        Height = 13
        Caption = '串口心跳频率：'
      end
      object EditComHartStep: TEdit
        Left = 144
        Top = 136
        Width = 145
        Height = 21
        Text = '0'
      end
      object lblComHartStepHint: TLabel
        Left = 296
        Top = 140
        Width = 156
        Height = 13
        Caption = '（0：关闭，范围60-3000秒）'
      end
      object lblComHart: TLabel
        Left = 56
        Top = 164
        Width = 84
        Height = 13
        Caption = '串口心跳数据：'
      end
      object EditComHart: TEdit
        Left = 144
        Top = 160
        Width = 145
        Height = 21
        Text = 'none'
      end
      object lblComHartHint: TLabel
        Left = 296
        Top = 164
        Width = 120
        Height = 13
        Caption = '（为空时不发送数据）'
      end
    end
    object ts3: TTabSheet
      Caption = '通讯模式配置'
      object lblProtocol: TLabel
        Left = 80
        Top = 20
        Width = 60
        Height = 13
        Caption = '通道协议：'
      end
      object ComboBoxProtocol: TComboBox
        Left = 144
        Top = 16
        Width = 145
        Height = 21
        ItemHeight = 13
        Text = 'tcp'
        OnChange = ComboBoxProtocolChange
        Items.Strings = (
          'tcp'
          'tcp server'
          'mqtt'
          'http')
        ItemIndex = 0
      end
      object pnlNetChTCP: TPanel
        Left = 0
        Top = 48
        Width = 545
        Height = 337
        BevelOuter = bvNone
        TabOrder = 1
        object lblTCPAddr: TLabel
          Left = 86
          Top = 12
          Width = 54
          Height = 13
          Caption = 'TCP域名：'
        end
        object EditTCPAddr: TEdit
          Left = 144
          Top = 8
          Width = 145
          Height = 21
          Text = 'none'
        end
        object lblTCPPort: TLabel
          Left = 74
          Top = 36
          Width = 66
          Height = 13
          Caption = 'TCP端口号：'
        end
        object EditTCPPort: TEdit
          Left = 144
          Top = 32
          Width = 145
          Height = 21
          Text = 'none'
        end
        object lblTCP: TLabel
          Left = 92
          Top = 60
          Width = 48
          Height = 13
          Caption = '注册包：'
        end
        object EditTCP: TEdit
          Left = 144
          Top = 56
          Width = 145
          Height = 21
          Text = ''
        end
        object lblTCPHart: TLabel
          Left = 92
          Top = 84
          Width = 48
          Height = 13
          Caption = '心跳包：'
        end
        object EditTCPHart: TEdit
          Left = 144
          Top = 80
          Width = 145
          Height = 21
          Text = 'none'
        end
        object lblTCPHartStep: TLabel
          Left = 80
          Top = 108
          Width = 60
          Height = 13
          Caption = '心跳间隔：'
        end
        object EditTCPHartStep: TEdit
          Left = 144
          Top = 104
          Width = 145
          Height = 21
          Text = '300'
        end
        object lblTCPHartStepHint: TLabel
          Left = 296
          Top = 108
          Width = 90
          Height = 13
          Caption = '（秒），默认300'
        end
        object lblTCPModbus: TLabel
          Left = 56
          Top = 132
          Width = 84
          Height = 13
          Caption = '数据协议转换：'
        end
        object ComboBoxTCPModbus: TComboBox
          Left = 144
          Top = 128
          Width = 145
          Height = 21
          ItemHeight = 13
          Text = 'none'
          Items.Strings = (
            'none'
            'modbus')
          ItemIndex = 0
        end
      end
      object pnlNetChTCPServer: TPanel
        Left = 0
        Top = 48
        Width = 545
        Height = 337
        BevelOuter = bvNone
        TabOrder = 1
        Visible = False
        object lblTCPServerIP: TLabel
          Left = 80
          Top = 12
          Width = 60
          Height = 13
          Caption = '服务器IP：'
        end
        object EditTCPServerIP: TEdit
          Left = 144
          Top = 8
          Width = 145
          Height = 21
          Text = 'none'
        end
        object lblTCPServerPort: TLabel
          Left = 92
          Top = 36
          Width = 48
          Height = 13
          Caption = '端口号：'
        end
        object EditTCPServerPort: TEdit
          Left = 144
          Top = 32
          Width = 145
          Height = 21
          Text = 'none'
        end
        object lblTCPServerGate: TLabel
          Left = 92
          Top = 60
          Width = 48
          Height = 13
          Caption = '网关IP：'
        end
        object EditTCPServerGate: TEdit
          Left = 144
          Top = 56
          Width = 145
          Height = 21
          Text = 'none'
        end
        object lblTCPServerMas: TLabel
          Left = 80
          Top = 84
          Width = 60
          Height = 13
          Caption = '子网掩码：'
        end
        object EditTCPServerMas: TEdit
          Left = 144
          Top = 80
          Width = 145
          Height = 21
          Text = 'none'
        end
        object lblTCPServerModbus: TLabel
          Left = 56
          Top = 108
          Width = 84
          Height = 13
          Caption = '数据协议转换：'
        end
        object ComboBoxTCPServerModbus: TComboBox
          Left = 144
          Top = 104
          Width = 145
          Height = 21
          ItemHeight = 13
          Text = 'none'
          Items.Strings = (
            'none'
            'modbus')
          ItemIndex = 0
        end
      end
      object pnlNetChMQTT: TPanel
        Left = 0
        Top = 48
        Width = 545
        Height = 337
        BevelOuter = bvNone
        TabOrder = 1
        Visible = False
        object lblMQTTAddr: TLabel
          Left = 80
          Top = 12
          Width = 60
          Height = 13
          Caption = 'MQTT域名：'
        end
        object EditMQTTAddr: TEdit
          Left = 144
          Top = 8
          Width = 145
          Height = 21
          Text = 'none'
        end
        object lblMQTTPort: TLabel
          Left = 68
          Top = 36
          Width = 72
          Height = 13
          Caption = 'MQTT端口号：'
        end
        object EditMQTTPort: TEdit
          Left = 144
          Top = 32
          Width = 145
          Height = 21
          Text = 'none'
        end
        object lblMQTTUser: TLabel
          Left = 80
          Top = 60
          Width = 60
          Height = 13
          Caption = 'MQTT账号：'
        end
        object EditMQTTUser: TEdit
          Left = 144
          Top = 56
          Width = 145
          Height = 21
          Text = 'none'
        end
        object lblMQTTPsw: TLabel
          Left = 80
          Top = 84
          Width = 60
          Height = 13
          Caption = 'MQTT密码：'
        end
        object EditMQTTPsw: TEdit
          Left = 144
          Top = 80
          Width = 145
          Height = 21
          Text = 'none'
        end
        object lblMQTTHartStep: TLabel
          Left = 80
          Top = 108
          Width = 60
          Height = 13
          Caption = '心跳间隔：'
        end
        object EditMQTTHartStep: TEdit
          Left = 144
          Top = 104
          Width = 145
          Height = 21
          Text = '300'
        end
        object lblMQTTHartStepHint: TLabel
          Left = 296
          Top = 108
          Width = 90
          Height = 13
          Caption = '（秒），默认300'
        end
        object lblMQTTUserID: TLabel
          Left = 92
          Top = 132
          Width = 48
          Height = 13
          Caption = '客户ID：'
        end
        object EditMQTTUserID: TEdit
          Left = 144
          Top = 128
          Width = 145
          Height = 21
          Text = 'none'
        end
        object lblMQTTInTheme: TLabel
          Left = 56
          Top = 156
          Width = 84
          Height = 13
          Caption = '订阅消息主题：'
        end
        object EditMQTTInTheme: TEdit
          Left = 144
          Top = 152
          Width = 145
          Height = 21
          Text = 'none'
        end
        object lblMQTTOutTheme: TLabel
          Left = 56
          Top = 180
          Width = 84
          Height = 13
          Caption = '发布消息主题：'
        end
        object EditMQTTOutTheme: TEdit
          Left = 144
          Top = 176
          Width = 145
          Height = 21
          Text = 'none'
        end
        object lblMQTTModbus: TLabel
          Left = 80
          Top = 204
          Width = 60
          Height = 13
          Caption = '通讯转换：'
        end
        object ComboBoxMQTTModbus: TComboBox
          Left = 144
          Top = 200
          Width = 145
          Height = 21
          ItemHeight = 13
          Text = 'none'
          Items.Strings = (
            'none'
            'modbus')
          ItemIndex = 0
        end
      end
      object pnlNetChHTTP: TPanel
        Left = 0
        Top = 48
        Width = 545
        Height = 337
        BevelOuter = bvNone
        TabOrder = 1
        Visible = False
        object lblHTTPAddr: TLabel
          Left = 80
          Top = 12
          Width = 60
          Height = 13
          Caption = 'HTTP域名：'
        end
        object EditHTTPAddr: TEdit
          Left = 144
          Top = 8
          Width = 145
          Height = 21
          Text = 'none'
        end
        object lblHTTPPort: TLabel
          Left = 68
          Top = 36
          Width = 72
          Height = 13
          Caption = 'HTTP端口号：'
        end
        object EditHTTPPort: TEdit
          Left = 144
          Top = 32
          Width = 145
          Height = 21
          Text = 'none'
        end
        object lblHTTPHead: TLabel
          Left = 74
          Top = 60
          Width = 66
          Height = 13
          Caption = 'HTTP Head：'
        end
        object EditHTTPHead: TEdit
          Left = 144
          Top = 56
          Width = 145
          Height = 21
          Text = 'none'
        end
        object lblHTTPMethod: TLabel
          Left = 56
          Top = 84
          Width = 84
          Height = 13
          Caption = '提交请求方法：'
        end
        object ComboBoxHTTPMethod: TComboBox
          Left = 144
          Top = 80
          Width = 145
          Height = 21
          ItemHeight = 13
          Text = 'get'
          Items.Strings = (
            'get'
            'post')
          ItemIndex = 0
        end
        object lblHTTPHartStep: TLabel
          Left = 80
          Top = 108
          Width = 60
          Height = 13
          Caption = '心跳间隔：'
        end
        object EditHTTPHartStep: TEdit
          Left = 144
          Top = 104
          Width = 145
          Height = 21
          Text = '300'
        end
        object lblHTTPHartStepHint: TLabel
          Left = 296
          Top = 108
          Width = 90
          Height = 13
          Caption = '（秒），默认300'
        end
        object lblHTTPUrl: TLabel
          Left = 96
          Top = 132
          Width = 30
          Height = 13
          Caption = 'URL：'
        end
        object EditHTTPUrl: TEdit
          Left = 144
          Top = 128
          Width = 145
          Height = 21
          Text = 'none'
        end
      end
    end
    object ts4: TTabSheet
      Caption = 'WIFI配置'
      object lblWIFIName: TLabel
        Left = 80
        Top = 20
        Width = 60
        Height = 13
        Caption = 'WIFI名称：'
      end
      object EditWIFIName: TEdit
        Left = 144
        Top = 16
        Width = 145
        Height = 21
        Text = 'none'
      end
      object lblWIFIPsw: TLabel
        Left = 80
        Top = 44
        Width = 60
        Height = 13
        Caption = 'WIFI密码：'
      end
      object EditWIFIPsw: TEdit
        Left = 144
        Top = 40
        Width = 145
        Height = 21
        Text = 'none'
      end
    end
  end
  object grp1: TGroupBox
    Left = 576
    Top = 48
    Width = 457
    Height = 81
    Anchors = [akLeft, akTop, akRight]
    object ButtonWriteConfig: TButton
      Left = 168
      Top = 16
      Width = 121
      Height = 25
      Caption = '写入配置'
      OnClick = ButtonWriteConfigClick
    end
    object ButtonReadConfig: TButton
      Left = 168
      Top = 48
      Width = 121
      Height = 25
      Caption = '读取配置'
      OnClick = ButtonReadConfigClick
    end
    object ButtonToSet: TButton
      Left = 16
      Top = 16
      Width = 121
      Height = 25
      Caption = '切换到 配置模式'
      OnClick = ButtonToSetClick
    end
    object ButtonImport: TButton
      Left = 320
      Top = 48
      Width = 121
      Height = 25
      Caption = '导入配置参数'
      OnClick = ButtonImportClick
    end
    object ButtonExport: TButton
      Left = 320
      Top = 16
      Width = 121
      Height = 25
      Caption = '导出配置参数'
      OnClick = ButtonExportClick
    end
    object ButtonToTran: TButton
      Left = 16
      Top = 48
      Width = 121
      Height = 25
      Caption = '切换到透传模式'
      OnClick = ButtonToTranClick
    end
  end
  object grp2: TGroupBox
    Left = 576
    Top = 136
    Width = 457
    Height = 313
    Anchors = [akLeft, akTop, akRight, akBottom]
    object lblTxcount: TLabel
      Left = 120
      Top = 284
      Width = 24
      Height = 13
      Anchors = [akLeft, akBottom]
      Caption = 'TX：'
    end
    object lblRxcount: TLabel
      Left = 160
      Top = 16
      Width = 24
      Height = 13
      Caption = 'RX：'
    end
    object CheckBoxRxHex: TCheckBox
      Left = 80
      Top = 14
      Width = 57
      Height = 17
      Caption = 'HEX'
    end
    object CheckBoxTimeStep: TCheckBox
      Left = 8
      Top = 14
      Width = 65
      Height = 17
      Caption = '时间戳'
    end
    object ButtonResetCounter: TButton
      Left = 368
      Top = 12
      Width = 73
      Height = 23
      Anchors = [akTop, akRight]
      Caption = '复位计数'
      OnClick = ButtonResetCounterClick
    end
    object ButtonClear: TButton
      Left = 288
      Top = 12
      Width = 73
      Height = 23
      Anchors = [akTop, akRight]
      Caption = '清除接收'
      OnClick = ButtonClearClick
    end
    object CheckBoxTxHex: TCheckBox
      Left = 32
      Top = 282
      Width = 57
      Height = 17
      Anchors = [akLeft, akBottom]
      Caption = 'HEX'
      OnClick = CheckBoxTxHexClick
    end
    object ButtonSend: TButton
      Left = 368
      Top = 280
      Width = 73
      Height = 23
      Anchors = [akRight, akBottom]
      Caption = '发送'
      OnClick = ButtonSendClick
    end
    object Button2: TButton
      Left = 288
      Top = 280
      Width = 73
      Height = 23
      Anchors = [akRight, akBottom]
      Caption = '清除发送'
      OnClick = Button2Click
    end
    object redt2: TMemo
      Left = 8
      Top = 184
      Width = 433
      Height = 89
      Anchors = [akLeft, akTop]
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'MS Sans Serif'
      ParentFont = False
      ScrollBars = ssVertical
    end
    object redt1: TLogView
      Left = 8
      Top = 40
      Width = 433
      Height = 137
      Anchors = [akLeft, akTop]
      Font.Charset = GB2312_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'MS Sans Serif'
      ParentFont = False
      ScrollBars = ssVertical
    end
    object ButtonSaveLog: TButton
      Left = 224
      Top = 12
      Width = 57
      Height = 23
      Anchors = [akTop, akRight]
      Caption = '保存日志'
      OnClick = ButtonSaveLogClick
    end
  end
  object mm1: TMainMenu
    object MenuAbout: TMenuItem
      Caption = '关于'
      ShortCut = 16449
      OnClick = MenuAboutClick
    end
  end
  object KvCommDevice1: TKvCommDevice
    PortNo = 2
    PortName = 'COM2'
    PortParams = 'COM2,115200,N,8,1'
    UsePackage = True
    OnPackage = KvCommDevice1Package
  end
  object tmr1: TTimer
    Interval = 100
    OnTimer = tmr1Timer
  end
  object OpenDialog1: TOpenDialog
    Filter = '配置文件|*.txt'
  end
  object SaveDialog1: TSaveDialog
    DefaultExt = '.txt'
    Filter = '配置文件|*.txt'
    Options = [ofOverwritePrompt, ofHideReadOnly, ofEnableSizing]
  end
  object skndt1: TSkinData
    Active = True
    DisableTag = 99
    SkinControls = [xcMainMenu, xcPopupMenu, xcToolbar, xcControlbar, xcCombo, xcCheckBox, xcRadioButton,
      xcProgress, xcScrollbar, xcEdit, xcButton, xcBitBtn, xcSpeedButton, xcSpin, xcPanel, xcGroupBox,
      xcStatusBar, xcTab, xcTrackBar, xcSystemMenu]
    Options = [xoPreview, xoToolbarBK, xoCaptionButtonHint]
    Skin3rd.Strings = (
      'TCategoryButtons=scrollbar'
      'TVirtualStringTree=scrollbar'
      'TVirtualDrawTree=scrollbar'
      'TAdvPanelGroup=scrollbar'
      'THTMLViewer=scrollbar'
      'TDBCtrlGrid=scrollbar'
      'TImageEnMView=scrollbar'
      'TImageEnView=scrollbar'
      'TAdvMemo=scrollbar'
      'TDBAdvMemo=scrollbar'
      'TPngSpeedbutton=pngspeedbutton'
      'TPngBitBtn=pngbitbtn'
      'TTBXDockablePanel=Panel'
      'TControlBar=Panel'
      'TTBDock=Panel'
      'TTBToolbar=Panel'
      'TLMDGROUPBOX=Panel'
      'TLMDSIMPLEPANEL=Panel'
      'TLMDDBCalendar=Panel'
      'TLMDButtonPanel=Panel'
      'TLMDLMDCalculator=Panel'
      'TLMDHeaderPanel=Panel'
      'TLMDTechnicalLine=Panel'
      'TLMDLMDClock=Panel'
      'TRzGroup=panel'
      'TLMDCalculator=panel'
      'TLMDTrackbar=panel'
      'TComboboxex=combobox'
      'TcxDBLookupComboBox=combobox'
      'TcxDBComboBox=combobox'
      'TcxDBDateEdit=combobox'
      'TcxDBImageComboBox=combobox'
      'TcxDBCalcEdit=combobox'
      'TcxDBBlobEdit=combobox'
      'TcxDBPopupEdit=combobox'
      'TcxDBFontNameComboBox=combobox'
      'TcxDBShellComboBox=combobox'
      'TRxLookupEdit=combobox'
      'TRxDBLookupCombo=combobox'
      'TRzDateTimeEdit=combobox'
      'TRzColorEdit=combobox'
      'TRzDateTimePicker=combobox'
      'TRzDBDateTimeEdit=combobox'
      'TRzDbColorEdit=combobox'
      'TRzDBDateTimePicker=combobox'
      'TLMDListCombobox=combobox'
      'TLMDCheckListCombobox=combobox'
      'TLMDHeaderListCombobox=combobox'
      'TLMDImageCombobox=combobox'
      'TLMDColorCombobox=combobox'
      'TLMDFontCombobox=combobox'
      'TLMDFontSizeCombobox=combobox'
      'TLMDFontSizeCombobox=combobox'
      'TLMDPrinterCombobox=combobox'
      'TLMDDriveCombobox=combobox'
      'TLMDCalculatorComboBox=combobox'
      'TLMDTrackBarComboBox=combobox'
      'TLMDCalendarComboBox=combobox'
      'TLMDTreeComboBox=combobox'
      'TWWTempKeyCombo=combobox'
      'TDBLookupCombobox=Combobox'
      'TWWDBCombobox=Combobox'
      'TWWDBCombobox=Combobox'
      'TWWDBLookupCombo=Combobox'
      'TWWKeyCombo=Combobox'
      'TWWDBDateTimePicker=Combobox'
      'TRxSpeedButton=speedbutton'
      'TfrSpeedButton=speedbutton'
      'TfrTBButton=speedbutton'
      'TRzButton=button'
      'TRzBitbtn=bitbtn'
      'TLMDButton=bitbtn'
      'TcxButton=bitbtn'
      'TRzMenuButton=menubtn'
      'TRzCheckGroup=CheckGroup'
      'TLMDCheckGroup=CheckGroup'
      'TLMDDBCheckGroup=CheckGroup'
      'TRzRadioGroup=Radiogroup'
      'TRzDBRadioGroup=Radiogroup'
      'TLMDRADIOGROUP=radiogroup'
      'TLMDDBRADIOGROUP=radiogroup'
      'TWWRADIOGROUP=radiogroup'
      'TcxDBRadioGroup=radiogroup'
      'TcxRadioGroup=radiogroup'
      'TRzDBRadioButton=Radiobutton'
      'TLMDRadiobutton=Radiobutton'
      'TLMDGroupBox=Groupbox'
      'TcxGroupbox=groupbox'
      'TDBCheckboxEh=Checkbox'
      'TDBCheckboxEh=Checkbox'
      'TLMDCHECKBOX=Checkbox'
      'TLMDDBCHECKBOX=Checkbox'
      'TRzButtonEdit=Edit'
      'TLMDEDIT=Edit'
      'TLMDMASKEDIT=Edit'
      'TLMDBROWSEEDIT=Edit'
      'TLMDEXTSPINEDIT=Edit'
      'TLMDCALENDAREDIT=Edit'
      'TLMDFILEOPENEDIT=Edit'
      'TLMDFILESAVEEDIT=Edit'
      'TLMDCOLOREDIT=Edit'
      'TLMDDBEDIT=Edit'
      'TLMDDBMASKEDIT=Edit'
      'TLMDDBEXTSPINEDIT=Edit'
      'TLMDDBSPINEDIT=Edit'
      'TLMDDBEDITDBLookup=Edit'
      'TLMDEDITDBLookup=Edit'
      'TWWDBEDIT=Edit'
      'TOVCPICTUREFIELD=Edit'
      'TOVCDBPICTUREFIELD=Edit'
      'TOVCSLIDEREDIT=Edit'
      'TOVCDBSLIDEREDIT=Edit'
      'TOVCSIMPLEFIELD=Edit'
      'TOVCDBSIMPLEFIELD=Edit'
      'TO32DBFLEXEDIT=Edit'
      'TOVCNUMERICFIELD=Edit'
      'TOVCDBNUMERICFIELD=Edit'
      'TLMDCalculatorEdit=edit')
    SkinStore = '(Good)'
    SkinFormtype = sfMainform
    Version = '5.40.07.15'
    MenuUpdate = True
    MenuMerge = False
    SkinStream = {
      00000000}
  end
  object Timer1: TTimer
    Enabled = False
    Interval = 2000
    OnTimer = Timer1Timer
  end
end
