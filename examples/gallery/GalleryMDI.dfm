object GalleryMDIForm: TGalleryMDIForm
  Left = 140
  Top = 110
  Caption = '多文档窗口'
  ClientWidth = 560
  ClientHeight = 380
  FormStyle = fsMDIForm
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Menu = MDIMenu
  OnClose = FormClose
  OnShow = FormShow
  object MDIMenu: TMainMenu
    object MDIMenuFile: TMenuItem
      Caption = '文件(&F)'
      object MDIMenuNew: TMenuItem
        Caption = '新建文档(&N)'
        OnClick = MenuNewClick
      end
      object MDIMenuSep: TMenuItem
        Caption = '-'
      end
      object MDIMenuClose: TMenuItem
        Caption = '关闭(&C)'
        OnClick = MenuCloseClick
      end
    end
    object MDIMenuWindow: TMenuItem
      Caption = '窗口(&W)'
      object MDIMenuTile: TMenuItem
        Caption = '平铺(&T)'
        OnClick = MenuTileClick
      end
      object MDIMenuCascade: TMenuItem
        Caption = '层叠(&C)'
        OnClick = MenuCascadeClick
      end
    end
  end
end
