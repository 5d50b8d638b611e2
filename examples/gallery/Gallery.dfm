object GalleryForm: TGalleryForm
  Left = 40
  Top = 30
  Caption = 'Tamrik 组件与皮肤示例'
  ClientWidth = 784
  ClientHeight = 560
  BorderStyle = bsSingle
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Menu = MainMenu1
  object LabelSkin: TLabel
    Left = 540
    Top = 10
    Width = 60
    Height = 13
    Caption = '皮肤'
  end
  object ComboSkin: TComboBox
    Left = 580
    Top = 6
    Width = 196
    Height = 21
    Style = csDropDownList
    ItemHeight = 13
    OnChange = ComboSkinChange
  end
  object LabelIntro: TLabel
    Left = 8
    Top = 10
    Width = 520
    Height = 13
    Caption = '组件集的每一种控件；右键单击窗口弹出菜单。'
  end
  object Pages: TPageControl
    Left = 4
    Top = 34
    Width = 776
    Height = 500
    Anchors = [akLeft, akTop, akRight, akBottom]
    object PageButtons: TTabSheet
      Caption = '按钮'
      object ButtonDefault: TButton
        Left = 12
        Top = 12
        Width = 88
        Height = 26
        Caption = '默认按钮'
        Default = True
      end
      object ButtonCancel: TButton
        Left = 108
        Top = 12
        Width = 88
        Height = 26
        Caption = '取消按钮'
        Cancel = True
      end
      object ButtonDisabled: TButton
        Left = 204
        Top = 12
        Width = 88
        Height = 26
        Caption = '不可用'
        Enabled = False
      end
      object BitBtnGlyph: TBitBtn
        Left = 12
        Top = 50
        Width = 120
        Height = 30
        Caption = '图标按钮'
      end
      object BitBtnDisabled: TBitBtn
        Left = 140
        Top = 50
        Width = 120
        Height = 30
        Caption = '不可用'
        Enabled = False
      end
      object SpeedLeft: TSpeedButton
        Left = 12
        Top = 92
        Width = 30
        Height = 28
        Down = True
      end
      object SpeedCentre: TSpeedButton
        Left = 42
        Top = 92
        Width = 30
        Height = 28
      end
      object SpeedRight: TSpeedButton
        Left = 72
        Top = 92
        Width = 30
        Height = 28
        Enabled = False
      end
      object SpeedFlat: TSpeedButton
        Left = 110
        Top = 92
        Width = 60
        Height = 28
        Caption = '平面'
        Flat = True
      end
      object MenuButton1: TMenuButton
        Left = 180
        Top = 92
        Width = 112
        Height = 28
        Caption = '菜单按钮'
        DropDownMenu = PopupMenu1
      end
      object CheckChecked: TCheckBox
        Left = 12
        Top = 136
        Width = 130
        Height = 17
        Caption = '已勾选'
        Checked = True
      end
      object CheckClear: TCheckBox
        Left = 12
        Top = 160
        Width = 130
        Height = 17
        Caption = '未勾选'
      end
      object CheckGrey: TCheckBox
        Left = 12
        Top = 184
        Width = 130
        Height = 17
        Caption = '灰色'
        AllowGrayed = True
        State = cbGrayed
      end
      object CheckDisabled: TCheckBox
        Left = 12
        Top = 208
        Width = 130
        Height = 17
        Caption = '不可用（已勾选）'
        Checked = True
        Enabled = False
      end
      object CheckDisabledClear: TCheckBox
        Left = 12
        Top = 232
        Width = 130
        Height = 17
        Caption = '不可用（未勾选）'
        Enabled = False
      end
      object GroupRadios: TGroupBox
        Left = 160
        Top = 132
        Width = 150
        Height = 120
        Caption = '分组框'
        object RadioFirst: TRadioButton
          Left = 12
          Top = 22
          Width = 120
          Height = 17
          Caption = '单选甲'
          Checked = True
        end
        object RadioSecond: TRadioButton
          Left = 12
          Top = 46
          Width = 120
          Height = 17
          Caption = '单选乙'
        end
        object RadioDisabled: TRadioButton
          Left = 12
          Top = 70
          Width = 120
          Height = 17
          Caption = '不可用'
          Enabled = False
        end
      end
      object GroupDisabled: TGroupBox
        Left = 160
        Top = 262
        Width = 150
        Height = 60
        Caption = '不可用分组框'
        Enabled = False
        object RadioInDisabled: TRadioButton
          Left = 12
          Top = 26
          Width = 120
          Height = 17
          Caption = '单选丙'
          Checked = True
        end
      end
      object RadioGroup1: TRadioGroup
        Left = 330
        Top = 12
        Width = 170
        Height = 110
        Caption = '单选组'
        Items.Strings = (
          '第一项'
          '第二项'
          '第三项')
        ItemIndex = 1
      end
      object RadioGroupDisabled: TRadioGroup
        Left = 330
        Top = 132
        Width = 170
        Height = 90
        Caption = '不可用单选组'
        Enabled = False
        Items.Strings = (
          '第一项'
          '第二项')
        ItemIndex = 0
      end
      object PanelRaised: TPanel
        Left = 520
        Top = 12
        Width = 230
        Height = 60
        Caption = '凸起面板'
        BevelOuter = bvRaised
      end
      object PanelLowered: TPanel
        Left = 520
        Top = 82
        Width = 230
        Height = 60
        Caption = '凹陷面板'
        BevelOuter = bvLowered
      end
      object PanelDisabled: TPanel
        Left = 520
        Top = 152
        Width = 230
        Height = 60
        Caption = '不可用面板'
        Enabled = False
      end
      object ButtonTransparent: TButton
        Tag = 5555
        Left = 330
        Top = 240
        Width = 170
        Height = 30
        Caption = '透明底按钮'
      end
      object CheckTransparent: TCheckBox
        Tag = 5555
        Left = 330
        Top = 282
        Width = 170
        Height = 17
        Caption = '透明底复选框'
        Checked = True
      end
      object ButtonUnskinned: TButton
        Tag = 99
        Left = 520
        Top = 240
        Width = 230
        Height = 30
        Caption = '不换肤的按钮（标记 99）'
      end
    end
    object PageText: TTabSheet
      Caption = '文本'
      object EditPlain: TEdit
        Left = 12
        Top = 12
        Width = 180
        Height = 21
        Text = '可编辑的文字'
      end
      object EditDisabled: TEdit
        Left = 12
        Top = 42
        Width = 180
        Height = 21
        Enabled = False
        Text = '不可用的编辑框'
      end
      object EditReadOnly: TEdit
        Left = 12
        Top = 72
        Width = 180
        Height = 21
        ReadOnly = True
        Text = '只读的编辑框'
      end
      object MemoScroll: TMemo
        Left = 12
        Top = 104
        Width = 240
        Height = 150
        ScrollBars = ssBoth
        WordWrap = False
      end
      object MemoDisabled: TMemo
        Left = 12
        Top = 264
        Width = 240
        Height = 60
        Enabled = False
        Lines.Strings = (
          '不可用的多行编辑框')
      end
      object RichEdit1: TRichEdit
        Left = 264
        Top = 104
        Width = 240
        Height = 150
        ScrollBars = ssVertical
      end
      object DatePicker: TDateTimePicker
        Left = 210
        Top = 12
        Width = 140
        Height = 21
      end
      object TimePicker: TDateTimePicker
        Left = 210
        Top = 42
        Width = 140
        Height = 21
        Kind = dtkTime
      end
      object DatePickerDisabled: TDateTimePicker
        Left = 210
        Top = 72
        Width = 140
        Height = 21
        Enabled = False
      end
      object ComboDropDown: TComboBox
        Left = 370
        Top = 12
        Width = 140
        Height = 21
        ItemHeight = 13
        Text = '可输入的下拉框'
        Items.Strings = (
          '红'
          '绿'
          '蓝')
      end
      object ComboDropList: TComboBox
        Left = 370
        Top = 42
        Width = 140
        Height = 21
        Style = csDropDownList
        ItemHeight = 13
        Items.Strings = (
          '下拉列表'
          '第二项')
        ItemIndex = 0
      end
      object ComboDisabled: TComboBox
        Left = 370
        Top = 72
        Width = 140
        Height = 21
        Style = csDropDownList
        Enabled = False
        ItemHeight = 13
        Items.Strings = (
          '不可用的组合框')
        ItemIndex = 0
      end
      object ComboSimple: TComboBox
        Left = 520
        Top = 12
        Width = 140
        Height = 90
        Style = csSimple
        ItemHeight = 13
        Text = '简单组合框'
        Items.Strings = (
          '一'
          '二'
          '三'
          '四')
      end
      object ComboExtended: TComboBoxEx
        Left = 520
        Top = 110
        Width = 140
        Height = 22
        Items.Strings = (
          '扩展组合框'
          '第二项')
        ItemIndex = 0
      end
      object LabelValidate: TLabel
        Left = 520
        Top = 146
        Width = 200
        Height = 13
        Caption = '校验编辑框：'
      end
      object ValidateNone: TValidateEdit
        Left = 520
        Top = 164
        Width = 110
        Height = 21
        Text = '任意文字'
      end
      object ValidateCustom: TValidateEdit
        Left = 640
        Top = 164
        Width = 110
        Height = 21
        ValidateString = 'a-f0-9'
        Text = 'abc123'
      end
      object ValidateInteger: TValidateEdit
        Left = 520
        Top = 192
        Width = 110
        Height = 21
        ValidateType = vtInteger
        Text = '-42'
      end
      object ValidateIntegerPs: TValidateEdit
        Left = 640
        Top = 192
        Width = 110
        Height = 21
        ValidateType = vtIntegerPs
        Text = '42'
      end
      object ValidateFloat: TValidateEdit
        Left = 520
        Top = 220
        Width = 110
        Height = 21
        ValidateType = vtFloat
        Text = '-3.14'
      end
      object ValidateFloatPs: TValidateEdit
        Left = 640
        Top = 220
        Width = 110
        Height = 21
        ValidateType = vtFloatPs
        Text = '2.5'
      end
      object ValidateHex: TValidateEdit
        Left = 520
        Top = 248
        Width = 110
        Height = 21
        ValidateType = vtHex
        Text = '1aF0'
      end
      object ValidateHexUp: TValidateEdit
        Left = 640
        Top = 248
        Width = 110
        Height = 21
        ValidateType = vtHexUp
        Text = 'BEEF'
      end
      object ValidateHexLo: TValidateEdit
        Left = 520
        Top = 276
        Width = 110
        Height = 21
        ValidateType = vtHexLo
        Text = 'c0de'
      end
      object ValidateDisabled: TValidateEdit
        Left = 640
        Top = 276
        Width = 110
        Height = 21
        Enabled = False
        Text = '不可用'
      end
    end
    object PageLists: TTabSheet
      Caption = '列表与范围'
      object ListView1: TListView
        Left = 12
        Top = 12
        Width = 250
        Height = 120
        ViewStyle = vsReport
      end
      object Grid1: TStringGrid
        Left = 12
        Top = 142
        Width = 250
        Height = 110
        ColCount = 8
        RowCount = 10
      end
      object ListBox1: TListBox
        Left = 272
        Top = 12
        Width = 120
        Height = 120
      end
      object TabSet1: TTabSet
        Left = 272
        Top = 142
        Width = 240
        Height = 24
        Tabs.Strings = (
          '标签一'
          '标签二'
          '标签三'
          '标签四')
        TabIndex = 1
      end
      object TabControl1: TTabControl
        Left = 272
        Top = 176
        Width = 240
        Height = 76
        Tabs.Strings = (
          '甲'
          '乙'
          '丙')
        TabIndex = 0
      end
      object PagesClosable: TPageControl
        Tag = 7777
        Left = 402
        Top = 12
        Width = 200
        Height = 120
        object PageClosable1: TTabSheet
          Caption = '可关闭一'
        end
        object PageClosable2: TTabSheet
          Caption = '可关闭二'
        end
      end
      object EditUpDown: TEdit
        Left = 612
        Top = 12
        Width = 60
        Height = 21
        Text = '5'
      end
      object UpDown1: TUpDown
        Left = 672
        Top = 12
        Width = 17
        Height = 21
        Associate = EditUpDown
        Position = 5
      end
      object UpDownHorizontal: TUpDown
        Left = 700
        Top = 12
        Width = 34
        Height = 17
        Orientation = udHorizontal
      end
      object ProgressHorizontal: TProgressBar
        Left = 522
        Top = 142
        Width = 230
        Height = 18
        Position = 60
      end
      object ProgressVertical: TProgressBar
        Left = 732
        Top = 176
        Width = 18
        Height = 150
        Orientation = pbVertical
        Position = 35
      end
      object TrackHorizontal: TTrackBar
        Left = 522
        Top = 176
        Width = 200
        Height = 36
        Position = 3
      end
      object TrackVertical: TTrackBar
        Left = 680
        Top = 176
        Width = 40
        Height = 150
        Orientation = trVertical
        Position = 7
      end
      object TrackDisabled: TTrackBar
        Left = 522
        Top = 222
        Width = 150
        Height = 36
        Enabled = False
        Position = 5
      end
      object ScrollHorizontal: TScrollBar
        Left = 12
        Top = 270
        Width = 250
        Height = 17
        PageSize = 20
        Position = 30
      end
      object ScrollVertical: TScrollBar
        Left = 272
        Top = 270
        Width = 17
        Height = 150
        Kind = sbVertical
        PageSize = 20
        Position = 60
      end
      object ScrollDisabled: TScrollBar
        Left = 12
        Top = 300
        Width = 250
        Height = 17
        Enabled = False
      end
    end
    object PageMedia: TTabSheet
      Caption = '媒体播放条'
      object MediaPlayer1: TMediaPlayer
        Left = 12
        Top = 12
        Width = 253
        Height = 30
      end
      object MediaPlayerPart: TMediaPlayer
        Left = 12
        Top = 60
        Width = 113
        Height = 30
        VisibleButtons = [btPlay, btPause, btStop, btEject]
        EnabledButtons = [btPlay, btStop]
      end
    end
    object PageExtras: TTabSheet
      Caption = '扩展控件'
      object ImButtonNormal: TImButton
        Tag = 99
        Left = 12
        Top = 12
        Width = 110
        Height = 34
        Caption = '普通'
      end
      object ImButtonFlat: TImButton
        Tag = 99
        Left = 130
        Top = 12
        Width = 110
        Height = 34
        Caption = '平面'
        Looks = ibkFlat
      end
      object ImButtonBevelFlat: TImButton
        Tag = 99
        Left = 248
        Top = 12
        Width = 110
        Height = 34
        Caption = '斜边平面'
        Looks = ibkBevelFlat
      end
      object ImButtonUltraFlat: TImButton
        Tag = 99
        Left = 12
        Top = 54
        Width = 110
        Height = 34
        Caption = '极平'
        Looks = ibkUltraFlat
      end
      object ImButtonFullPicture: TImButton
        Tag = 99
        Left = 130
        Top = 54
        Width = 110
        Height = 34
        Caption = '整图'
        Looks = ibkFullPicture
        ShowFullPicCaption = True
      end
      object ImButtonWindowsXP: TImButton
        Tag = 99
        Left = 248
        Top = 54
        Width = 110
        Height = 34
        Caption = 'XP 风格'
        Looks = ibkWindowsXP
      end
      object ImButtonDisabled: TImButton
        Tag = 99
        Left = 366
        Top = 12
        Width = 110
        Height = 34
        Caption = '不可用'
        Enabled = False
      end
      object ImButtonSkinned: TImButton
        Left = 366
        Top = 54
        Width = 110
        Height = 34
        Caption = '随皮肤'
      end
      object ImPanel1: TImPanel
        Left = 12
        Top = 100
        Width = 346
        Height = 90
        KeepSelStatus = True
        object ImImageFirst: TImImage
          Left = 10
          Top = 10
          Width = 100
          Height = 70
        end
        object ImImageSecond: TImImage
          Left = 122
          Top = 10
          Width = 100
          Height = 70
        end
        object ImImageThird: TImImage
          Left = 234
          Top = 10
          Width = 100
          Height = 70
        end
      end
      object BackImage1: TKvBackImage
        Left = 370
        Top = 100
        Width = 380
        Height = 150
        Style = kvbmsStretch
      end
      object TransparentPanel: TTamrikPanel
        Left = 390
        Top = 120
        Width = 220
        Height = 80
        Caption = '透明面板'
        Transparent = True
      end
      object UrlLabel1: TKvUrlLabel
        Left = 12
        Top = 204
        Width = 200
        Height = 13
        Caption = 'https://example.org/tamrik'
        URLString = 'https://example.org/tamrik'
      end
      object KvRichEdit1: TKvRichEdit
        Left = 12
        Top = 228
        Width = 346
        Height = 120
        ScrollBars = ssBoth
        WordWrap = False
      end
      object KvRichEditFlat: TKvRichEdit
        Left = 370
        Top = 262
        Width = 380
        Height = 86
        ScrollBars = ssVertical
        ScrollBarStyle = sbsFlatScrollBar
      end
    end
    object PageToolbars: TTabSheet
      Caption = '工具栏'
      object ToolBar1: TToolBar
        Left = 12
        Top = 12
        Width = 740
        Height = 46
        ButtonWidth = 64
        ButtonHeight = 40
        Flat = True
        ShowCaptions = True
        Images = ImageList1
        object ToolOpen: TToolButton
          Caption = '打开'
          ImageIndex = 0
        end
        object ToolSave: TToolButton
          Caption = '保存'
          ImageIndex = 1
        end
        object ToolSep: TToolButton
          Style = tbsSeparator
        end
        object ToolCheck: TToolButton
          Caption = '按下'
          ImageIndex = 2
          Style = tbsCheck
          Down = True
        end
        object ToolDropDown: TToolButton
          Caption = '下拉'
          ImageIndex = 3
          Style = tbsDropDown
          DropdownMenu = PopupMenu1
        end
        object ToolDisabled: TToolButton
          Caption = '不可用'
          Enabled = False
        end
      end
      object CoolBar1: TCoolBar
        Left = 12
        Top = 76
        Width = 740
        Height = 64
        Bands = <
          item
            Control = ToolBarMenu
            Text = '菜单'
            Width = 360
          end
          item
            Control = ComboInBand
            Text = '组合框'
            Width = 360
          end>
        object ToolBarMenu: TToolBar
          Width = 300
          Height = 26
          Flat = True
          ShowCaptions = True
          Menu = MainMenu1
        end
        object ComboInBand: TComboBox
          Width = 160
          Height = 21
          Style = csDropDownList
          ItemHeight = 13
          Items.Strings = (
            '工具栏带区中的组合框')
          ItemIndex = 0
        end
      end
    end
    object PageDragDock: TTabSheet
      Caption = '拖放与停靠'
      object PanelAlignTop: TPanel
        Height = 36
        Align = alTop
        BevelOuter = bvNone
        object LabelDragHint: TLabel
          Left = 12
          Top = 12
          Width = 740
          Height = 13
          Caption = '按住左键拖动：上面的面板和标签可放到目标上；停靠区里和左下的面板可停靠到停靠区的边上或中间，放在别处便成为浮动窗口。'
        end
      end
      object PanelAlignLeft: TPanel
        Width = 84
        Align = alLeft
        Caption = '左对齐'
        BevelOuter = bvLowered
      end
      object PanelAlignClient: TPanel
        Align = alClient
        BevelOuter = bvNone
        object PanelDragSource: TPanel
          Left = 12
          Top = 4
          Width = 150
          Height = 50
          Caption = '把我拖到目标上'
          DragCursor = crHandPoint
          DragMode = dmAutomatic
        end
        object LabelDragSource: TLabel
          Left = 12
          Top = 68
          Width = 150
          Height = 13
          Caption = '标签也可以拖动'
          DragMode = dmAutomatic
        end
        object PanelDropTarget: TPanel
          Left = 176
          Top = 4
          Width = 180
          Height = 80
          Caption = '放到这里'
          BevelOuter = bvLowered
          OnDragOver = PanelDropTargetDragOver
          OnDragDrop = PanelDropTargetDragDrop
        end
        object PanelDockSite: TPanel
          Left = 370
          Top = 4
          Width = 300
          Height = 300
          Caption = '停靠区'
          BevelOuter = bvLowered
          DockSite = True
          UseDockManager = True
        end
        object PanelDockTop: TPanel
          Left = 12
          Top = 104
          Width = 150
          Height = 40
          Caption = '停靠在上边'
          DragKind = dkDock
          DragMode = dmAutomatic
        end
        object PanelDockLeft: TPanel
          Left = 12
          Top = 154
          Width = 90
          Height = 40
          Caption = '停靠在左边'
          DragKind = dkDock
          DragMode = dmAutomatic
        end
        object PanelDockable: TPanel
          Left = 12
          Top = 214
          Width = 150
          Height = 60
          Caption = '拖我去停靠或浮动'
          DragKind = dkDock
          DragMode = dmAutomatic
        end
        object LabelBevelEdit: TLabel
          Left = 176
          Top = 104
          Width = 180
          Height = 13
          Caption = '带斜边的编辑框(&N)：'
          FocusControl = EditBevels
        end
        object EditBevels: TEdit
          Left = 176
          Top = 122
          Width = 180
          BevelKind = bkTile
          BevelInner = bvRaised
          BevelOuter = bvLowered
          Text = 'Alt+N 到这里'
        end
        object PanelBorders: TPanel
          Left = 176
          Top = 164
          Width = 180
          Height = 70
          Caption = '边框宽度与单线边框'
          BevelInner = bvLowered
          BorderStyle = bsSingle
          BorderWidth = 4
        end
      end
    end
    object PageDialogs: TTabSheet
      Caption = '对话框'
      object ButtonPortSettings: TButton
        Left = 12
        Top = 12
        Width = 160
        Height = 28
        Caption = '串口设置对话框…'
        OnClick = ButtonPortSettingsClick
      end
      object ButtonPortAbout: TButton
        Left = 12
        Top = 50
        Width = 160
        Height = 28
        Caption = '串口组件关于框…'
        OnClick = ButtonPortAboutClick
      end
      object ButtonMessage: TButton
        Left = 12
        Top = 88
        Width = 160
        Height = 28
        Caption = '消息框…'
        OnClick = ButtonMessageClick
      end
      object ButtonMDI: TButton
        Left = 12
        Top = 126
        Width = 160
        Height = 28
        Caption = '多文档窗口…'
        OnClick = ButtonMDIClick
      end
    end
  end
  object StatusBar1: TStatusBar
    Left = 0
    Top = 538
    Width = 784
    Height = 22
    SizeGrip = True
    Panels = <
      item
        Text = '状态栏第一格'
        Width = 200
      end
      item
        Text = '第二格'
        Width = 160
      end
      item
        Text = '第三格'
        Width = 50
      end>
  end
  object ImageList1: TImageList
  end
  object MainMenu1: TMainMenu
    Images = ImageList1
    object MenuFile: TMenuItem
      Caption = '文件(&F)'
      object MenuOpen: TMenuItem
        Caption = '打开…'
        ImageIndex = 0
      end
      object MenuSave: TMenuItem
        Caption = '保存'
        ImageIndex = 1
      end
      object MenuSaveDisabled: TMenuItem
        Caption = '另存为（不可用）'
        Enabled = False
      end
      object MenuSep1: TMenuItem
        Caption = '-'
      end
      object MenuExit: TMenuItem
        Caption = '退出'
        OnClick = MenuExitClick
      end
    end
    object MenuView: TMenuItem
      Caption = '查看(&V)'
      object MenuStatus: TMenuItem
        Caption = '状态栏'
        Checked = True
        OnClick = MenuCheckClick
      end
      object MenuGrid: TMenuItem
        Caption = '网格'
        OnClick = MenuCheckClick
      end
      object MenuSep2: TMenuItem
        Caption = '-'
      end
      object MenuSizeSmall: TMenuItem
        Caption = '小'
        RadioItem = True
        OnClick = MenuRadioClick
      end
      object MenuSizeLarge: TMenuItem
        Caption = '大'
        Checked = True
        RadioItem = True
        OnClick = MenuRadioClick
      end
      object MenuSep3: TMenuItem
        Caption = '-'
      end
      object MenuMore: TMenuItem
        Caption = '更多'
        ImageIndex = 2
        object MenuMoreFirst: TMenuItem
          Caption = '子菜单一'
        end
        object MenuMoreSecond: TMenuItem
          Caption = '子菜单二'
        end
      end
    end
    object MenuHelp: TMenuItem
      Caption = '帮助(&H)'
      object MenuAbout: TMenuItem
        Caption = '关于串口组件…'
        Default = True
        OnClick = ButtonPortAboutClick
      end
    end
  end
  object PopupMenu1: TPopupMenu
    Images = ImageList1
    object PopupCopy: TMenuItem
      Caption = '复制'
      ImageIndex = 3
    end
    object PopupPaste: TMenuItem
      Caption = '粘贴（不可用）'
      Enabled = False
    end
    object PopupSep: TMenuItem
      Caption = '-'
    end
    object PopupChecked: TMenuItem
      Caption = '勾选项'
      Checked = True
      OnClick = MenuCheckClick
    end
  end
  object KvCommDevice1: TKvCommDevice
  end
  object SkinStore1: TSkinStore
    Store = <>
  end
  object SkinData1: TSkinData
    Active = True
    SkinStream = {
      00000000}
  end
end
