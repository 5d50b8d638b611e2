// The library's exception: codes, and messages in three languages chosen
// by the thread locale.
#include <gtest/gtest.h>

#include "TamrikComm.h"

using TamrikComm::ETamrikCommError;
using TamrikComm::TTamrikCommLanguage;

namespace {

// Expected texts per locale, indexed by error code; entry 0 is the text that codes outside 1 to 14
// get.
struct LanguageTexts {
    unsigned lcid;
    const char* prefixCom3;  // the prefix filled with COM3
    const char* texts[15];   // index = code; [0] the fallback text
};

// These three locales are the ones LanguageRule maps to simplified Chinese, traditional Chinese
// and English.
const LanguageTexts kLanguages[] = {
    {0x804,
     "串行口:“COM3”- ",
     {"未知错误", "内存不够", "不能初始化读缓存", "不能初始化写缓存", "不能打开串行口", "不能设置串行口事件MASK",
      "不能设置串行口缓存", "不能得到串行口参数", "不能设置串行口参数", "不能创建串行口异步读事件",
      "不能创建串行口异步写事件", "不能创建串行口读线程", "不能创建串行口写线程", "不能关闭串行口读线程",
      "不能关闭串行口写线程"}},
    {0x404,
     "序列埠:『COM3』- ",
     {"未知錯誤", "記憶體不夠", "不能初始化讀緩存", "不能初始化寫緩存", "不能打開序列埠", "不能設置序列埠事件MASK",
      "不能設置序列埠緩存", "不能得到序列埠參數", "不能設置序列埠參數", "不能創建序列埠非同步讀事件",
      "不能創建序列埠非同步寫事件", "不能創建序列埠讀執行緒", "不能創建序列埠寫執行緒", "不能關閉序列埠讀執行緒",
      "不能關閉序列埠寫執行緒"}},
    {0x409,
     "Serial port: \"COM3\" - ",
     {"Unknown error", "Out of memory", "Cannot initialize read buffer", "Cannot initialize write buffer",
      "Cannot open COM port", "Cannot set comm-mask", "Cannot set COM port buffer size",
      "Cannot read COM port parameters", "Cannot set COM port parameters",
      "Cannot create COM port asynchronize read event", "Cannot create COM port asynchronize write event",
      "Cannot create COM port read thread", "Cannot create COM port write thread",
      "Cannot close COM port read thread", "Cannot close COM port write thread"}},
};

// Builds the message without throwing anything: a language set to lcid, then MessageStrings for
// port and language, then the text for code. An empty port leaves the prefix out.
AnsiString MessageIn(unsigned lcid, int code, const AnsiString& port)
{
    TTamrikCommLanguage language;
    language.fSetLcId(lcid);
    return ETamrikCommError::MessageStrings(port, language).Message(ETamrikCommError::TErrorCode(code));
}

// Runs the body with the thread locale set, and puts the old one back.
class ThreadLocale {
public:
    // Saves the thread locale before switching and restores it in the destructor, so later tests
    // see the original locale.
    explicit ThreadLocale(LCID lcid) : saved_(GetThreadLocale()) { SetThreadLocale(lcid); }
    ~ThreadLocale() { SetThreadLocale(saved_); }

private:
    LCID saved_;
};

}  // namespace

TEST(ETamrikCommError, MessagesByLanguageCodeAndPort)
{
    for (const LanguageTexts& language : kLanguages) {
        // Codes 1 to 14 each have their own text, with and without a port.
        for (int code = 1; code <= 14; ++code) {
            SCOPED_TRACE(testing::Message() << "locale " << std::hex << language.lcid << std::dec << " code " << code);
            EXPECT_EQ(MessageIn(language.lcid, code, ""), language.texts[code]);
            EXPECT_EQ(MessageIn(language.lcid, code, "COM3"),
                      AnsiString(language.prefixCom3) + language.texts[code]);
        }
        // Codes outside the table get the fallback text behind the prefix.
        EXPECT_EQ(MessageIn(language.lcid, 99, "COM3"), AnsiString(language.prefixCom3) + language.texts[0]);
        // Code 0 also gets the fallback text.
        EXPECT_EQ(MessageIn(language.lcid, 0, ""), language.texts[0]);
    }
}

// Only 0x804 and 0x404 choose Chinese; every other locale listed, 0xC04 and 0x1004 included, gets
// English.
TEST(ETamrikCommError, LanguageRule)
{
    const struct {
        unsigned lcid;
        TTamrikCommLanguage::TLanguage language;
    } cases[] = {
        {0x804, TTamrikCommLanguage::lgSimplifiedChinese}, {0x404, TTamrikCommLanguage::lgTraditionalChinese},
        {0xC04, TTamrikCommLanguage::lgEnglish},           {0x1004, TTamrikCommLanguage::lgEnglish},
        {0x409, TTamrikCommLanguage::lgEnglish},           {0x407, TTamrikCommLanguage::lgEnglish},
    };
    for (const auto& c : cases) {
        TTamrikCommLanguage language;
        language.fSetLcId(c.lcid);
        EXPECT_EQ(language.fGetLanguage(), c.language) << std::hex << c.lcid;
    }
}

TEST(ETamrikCommError, FollowsTheLocaleOfTheRaisingThread)
{
    {
        // An exception built without a language takes the raising thread's locale, so 0x0C04 gives
        // the English text.
        ThreadLocale locale(0x0C04);
        ETamrikCommError e(ETamrikCommError::ecOpenPort, "COM3");
        EXPECT_EQ(e.Message, "Serial port: \"COM3\" - Cannot open COM port");
    }
    {
        ThreadLocale locale(0x0404);
        EXPECT_EQ(ETamrikCommError(ETamrikCommError::ecOutOfMemory).Message, "記憶體不夠");
    }
    {
        ThreadLocale locale(0x0804);
        // A default TTamrikCommLanguage also starts from the thread locale.
        EXPECT_EQ(TTamrikCommLanguage().fGetLcId(), 0x804u);
        EXPECT_EQ(ETamrikCommError(ETamrikCommError::ecOpenPort, "COM3").Message, "串行口:“COM3”- 不能打开串行口");
    }
}

TEST(ETamrikCommError, CarriesCodeAndPortThroughACopy)
{
    // Caught through the base Exception to show that the dynamic type survives the throw, then
    // copy-constructed.
    try {
        throw ETamrikCommError(ETamrikCommError::ecCloseWriteThread, "COM12");
    } catch (Exception& caught) {
        auto* e = dynamic_cast<ETamrikCommError*>(&caught);
        ASSERT_NE(e, nullptr);
        ETamrikCommError copy(*e);
        // ecCloseWriteThread is code 14, the last code in the table.
        EXPECT_EQ(copy.ErrorCode(), 14);
        EXPECT_EQ(copy.PortName(), "COM12");
        EXPECT_EQ(copy.Message, e->Message);
        EXPECT_STREQ(copy.ClassName(), "ETamrikCommError");
    }
    // Without a port argument the port name is empty.
    ETamrikCommError bare(ETamrikCommError::ecReadBuffer);
    EXPECT_TRUE(bare.PortName().IsEmpty());
}
