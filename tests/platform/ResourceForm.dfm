object ResourceForm: TResourceForm
  Caption = '参数设置'
  object ComboBoxCheck: TTestControl
    Caption = '波特率'
    Items.Strings = (
      '无校验'
      '奇校验'
      '偶校验')
  end
  object Blob1: TTestBlob
    Data = {010203}
  end
end
