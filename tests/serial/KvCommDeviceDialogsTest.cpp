/*
 * Tests the about box and the settings dialog of the comm device: their texts under each thread
 * locale, fixed layout, the owner-drawn port list, validation when OK is pressed, rollback when
 * applying fails, and what happens when a device handler frees the device during the apply.
 * Message boxes are recorded by RecordingDialogs, and each test takes them to check their text,
 * caption and flags. Tests that check focus first show the dialog and pump messages. Real port
 * pairs come from SerialPair, while port names missing from the system make opening fail.
 */
#include "UnitKVCommDeviceAbout.h"
#include "UnitKvCommDeviceSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../platform/WindowsTestSupport.h"
#include "Dialogs.h"
#include "FencedObject.h"
#include "FreedMemoryWatch.h"
#include "SerialPair.h"

using namespace TamrikComm;

namespace {

using TSettingsForm = TForm_KvCommDevice_Settings;

// Runs the test's code with the thread locale that picks a language.
class ThreadLocale {
public:
    // Saves the current thread locale before replacing it, so the destructor can put it back even
    // when an assertion leaves the test early.
    explicit ThreadLocale(LCID id) : previous_(GetThreadLocale()) { SetThreadLocale(id); }
    ~ThreadLocale() { SetThreadLocale(previous_); }

private:
    LCID previous_;
};

// ---- about box ----------------------------------------------------------------------

TEST(OSVersionLine, IsMadeFromTheRegistryValues)
{
    // Each case pairs the five registry values with the one line expected from them. An empty
    // product name still yields "Windows", and all-empty values yield "Windows .". A fourth or
    // fifth value made only of spaces is dropped along with its separator. For example, "Windows
    // XP", "5.1", "2600", "Service Pack 3", "5512" gives "Windows XP 5.1.2600, Service Pack 3
    // 5512".
    struct Case {
        TOSVersionValues values;
        const char* line;
    } cases[] = {
        {{"Windows 10 Pro", "6.3", "19045", "", ""}, "Windows 10 Pro 6.3.19045"},
        {{"", "6.1", "7601", "", ""}, "Windows 6.1.7601"},
        {{"", "", "", "", ""}, "Windows ."},
        {{"Windows 7", "6.1", "7601", "Service Pack 1", ""}, "Windows 7 6.1.7601, Service Pack 1"},
        {{"Windows XP", "5.1", "2600", "Service Pack 3", "5512"}, "Windows XP 5.1.2600, Service Pack 3 5512"},
        {{"Windows XP", "5.1", "2600", "Service Pack 3", "  "}, "Windows XP 5.1.2600, Service Pack 3"},
        {{"Windows 7", "6.1", "7601", "   ", ""}, "Windows 7 6.1.7601"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(OSVersionLine(c.values).c_str(), c.line) << c.line;
}

TEST(OSVersionLine, RunningSystemHasAProductAndAVersion)
{
    // Reads the values of the machine running the test, so the test only checks that the three
    // leading fields are present, not what they contain.
    TOSVersionValues v = ReadOSVersionValues();
    EXPECT_FALSE(v.ProductName.IsEmpty());
    EXPECT_FALSE(v.CurrentVersion.IsEmpty());
    EXPECT_FALSE(v.CurrentBuildNumber.IsEmpty());
}

struct AboutCase {
    LCID locale;
    const char* caption;
    const char* version;
    const char* ok;
};

// Parameterised over AboutCase, so each locale runs the same checks against its own expected
// texts.
class AboutInLanguage : public testing::TestWithParam<AboutCase> {};

TEST_P(AboutInLanguage, ShowsTheTextsOfItsLanguage)
{
    const AboutCase& c = GetParam();
    // The form is built while the locale object is alive, so the texts are chosen under that
    // locale.
    ThreadLocale locale(c.locale);
    TForm_DOVore64_About about(nullptr, "TKvCommDevice");
    EXPECT_STREQ(about.Caption().c_str(), c.caption);
    EXPECT_STREQ(about.LabelCaption->Caption().c_str(), "TKvCommDevice");
    EXPECT_STREQ(about.LabelVersion->Caption().c_str(), c.version);
    EXPECT_STREQ(about.BnOK->Caption().c_str(), c.ok);
    // The OS line must match what OSVersionLine makes from the live registry values, not a fixed
    // string.
    EXPECT_STREQ(about.LabelOSVer->Caption().c_str(), OSVersionLine(ReadOSVersionValues()).c_str());
    EXPECT_EQ(about.LabelHomepage->Hint(), about.LabelHomepage->Caption());
    // The email label's hint is the caption with "mailto:" in front, while the homepage label's
    // hint is its caption unchanged.
    EXPECT_EQ(about.LabelEmail->Hint(), "mailto:" + about.LabelEmail->Caption());
}

// The last two locales expect the same texts, in English.
INSTANTIATE_TEST_SUITE_P(Languages, AboutInLanguage,
                         testing::Values(AboutCase{0x804, "关于 TKvCommDevice……", "版本: 1.5.0.6", "确定"},
                                         AboutCase{0x404, "關於 TKvCommDevice……", "版本: 1.5.0.6", "確定"},
                                         AboutCase{0x409, "About TKvCommDevice...", "Version: 1.5.0.6", "OK"},
                                         AboutCase{0xC04, "About TKvCommDevice...", "Version: 1.5.0.6", "OK"}));

TEST(About, LayoutAndLinks)
{
    TForm_DOVore64_About about(nullptr, "TKvCommDevice");
    EXPECT_EQ(about.ClientWidth(), 278);
    EXPECT_EQ(about.ClientHeight(), 132);
    // The version label's right edge sits at 270 in a 278-pixel-wide client area, which leaves an
    // 8-pixel margin.
    EXPECT_EQ(about.LabelVersion->Left() + about.LabelVersion->Width(), 270);
    EXPECT_EQ(about.LabelCaption->Font()->Size(), 11);
    EXPECT_TRUE(about.BnOK->Default());
    EXPECT_FALSE(about.Image1->Picture()->Graphic() == nullptr);

    TLabel* link = about.LabelHomepage;
    EXPECT_EQ(link->Font()->Color(), clBlue);
    // Hovering must turn the link red and underline it. Leaving must restore blue and clear every
    // font style, not just the underline.
    about.LabelUrlMouseEnter(link);
    EXPECT_EQ(link->Font()->Color(), clRed);
    EXPECT_TRUE(link->Font()->Style().Contains(fsUnderline));
    about.LabelUrlMouseLeave(link);
    EXPECT_EQ(link->Font()->Color(), clBlue);
    EXPECT_TRUE(link->Font()->Style().Empty());

    about.BnOKClick(about.BnOK);
    EXPECT_EQ(about.ModalResult(), mrOk);
}

// ---- settings dialog: texts and values ---------------------------------------------------

TEST(MidColor, AveragesEachChannel)
{
    // Each channel is summed and halved with integer division. For example, 0x00 + 0xFF = 0xFF,
    // halved to 0x7F. For 0x102030 and 0x305070 the sums are 0x40, 0x70 and 0xA0, giving 0x203850.
    // A system colour such as clWindowText must be resolved to RGB first, as the third check
    // shows.
    EXPECT_EQ(MidColor(0x000000, 0xFFFFFF), 0x7F7F7F);
    EXPECT_EQ(MidColor(0x102030, 0x305070), 0x203850);
    EXPECT_EQ(MidColor(clWhite, clWindowText), MidColor(0xFFFFFF, ColorToRGB(clWindowText)));
}

TEST(ParseBaudRate, AcceptsOnlyPositiveDecimalRates)
{
    // Only plain decimal digits, optionally surrounded by spaces, are accepted. Signs, fractions,
    // letters, zero and empty text are refused. 4294967295, the largest 32-bit unsigned value,
    // passes, and 4294967296 overflows and is refused.
    struct Case {
        const char* text;
        bool ok;
        unsigned long rate;
    } cases[] = {
        {"115200", true, 115200}, {" 12345 ", true, 12345}, {"1", true, 1}, {"4294967295", true, 4294967295ul},
        {"0", false, 0}, {"", false, 0}, {"abc", false, 0}, {"96OO", false, 0}, {"-9600", false, 0},
        {"+9600", false, 0}, {"4294967296", false, 0}, {"99999999999", false, 0}, {"9600.5", false, 0},
    };
    for (const Case& c : cases) {
        unsigned long rate = 0;
        EXPECT_EQ(ParseBaudRate(c.text, rate), c.ok) << c.text;
        // The rate is checked only on success, because its value after a refusal is left
        // unspecified by these cases.
        if (c.ok) {
            EXPECT_EQ(rate, c.rate) << c.text;
        }
    }
}

struct SettingsCase {
    LCID locale;
    const char* caption;
    const char* parity2;
    const char* flow3;
    const char* ok;
    const char* bufferGroup;
};

class SettingsInLanguage : public testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsInLanguage, ShowsTheDeviceInItsLanguage)
{
    const SettingsCase& c = GetParam();
    ThreadLocale locale(c.locale);
    TKvCommDevice device(nullptr);
    // The settings chosen here map to list positions: parity E is item 2, 7 data bits item 2, 2
    // stop bits item 2. Transparent Xon/Xoff appears as flow item 2, the same item as plain
    // Xon/Xoff.
    device.fSetPortParams("COM3,19200,E,7,2");
    device.fSetFlowControl(TKvCustomCommDevice::fcTranXonXoff);
    device.fSetAutoAnswer(3);
    device.fSetInBufSize(10000);
    device.fSetOutBufSize(5000);
    TSettingsForm dialog(nullptr, &device, false);

    EXPECT_STREQ(dialog.Caption().c_str(), c.caption);
    EXPECT_STREQ(dialog.BnOK->Caption().c_str(), c.ok);
    EXPECT_STREQ(dialog.GBoxBuffer->Caption().c_str(), c.bufferGroup);
    ASSERT_EQ(dialog.CbParity->Items()->Count(), 5);
    EXPECT_STREQ(dialog.CbParity->Items()->Strings(2).c_str(), c.parity2);
    ASSERT_EQ(dialog.CbFlow->Items()->Count(), 4);
    EXPECT_STREQ(dialog.CbFlow->Items()->Strings(3).c_str(), c.flow3);

    EXPECT_STREQ(dialog.CbSelBaud->Text().c_str(), "19200");
    // The baud list holds 15 presets, and 19200 shows as the combo's text.
    EXPECT_EQ(dialog.CbSelBaud->Items()->Count(), 15);
    EXPECT_EQ(dialog.CbParity->ItemIndex(), 2);
    EXPECT_EQ(dialog.CbByteSize->ItemIndex(), 2);
    EXPECT_EQ(dialog.CbStopBits->ItemIndex(), 2);
    EXPECT_EQ(dialog.CbFlow->ItemIndex(), 2);
    EXPECT_STREQ(dialog.EditAutoAns->Text().c_str(), "3");
    EXPECT_STREQ(dialog.EditInBufSize->Text().c_str(), "10000");
    EXPECT_STREQ(dialog.EditOutBufSize->Text().c_str(), "5000");
    // COM3 may be absent from the machine's port list, in which case both sides are -1.
    EXPECT_EQ(dialog.CbPort->ItemIndex(), dialog.CbPort->Items()->IndexOf("COM3"));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, SettingsInLanguage,
    testing::Values(SettingsCase{0x804, "串行口设置", "Even (偶)", "RTS/CTS & Xon/Xoff (硬&软)", "确定", "缓存容量"},
                    SettingsCase{0x404, "序列埠設定", "Even (偶)", "RTS/CTS & Xon/Xoff (硬&軟)", "確定", "緩存容量"},
                    SettingsCase{0x409, "Serial Port Setup", "Even", "RTS/CTS & Xon/Xoff", "&OK", "Buffer"}));

TEST(Settings, RunTimeLayoutShowsOnlyOkAndCancel)
{
    TKvCommDevice device(nullptr);
    TSettingsForm dialog(nullptr, &device, false);
    EXPECT_EQ(dialog.ClientWidth(), 414);
    EXPECT_EQ(dialog.ClientHeight(), 260);
    EXPECT_FALSE(dialog.BnAbout->Visible());
    EXPECT_FALSE(dialog.BnDefault->Visible());
    // The OK and Cancel buttons sit 60 pixels either side of the horizontal centre. OK is left of
    // centre and Cancel right of it, both measured by OK's width.
    int centre = (dialog.Width() - dialog.BnOK->Width()) / 2;
    EXPECT_EQ(dialog.BnOK->Left(), centre - 60);
    EXPECT_EQ(dialog.BnCancel->Left(), centre + 60);
    EXPECT_EQ(dialog.CbPort->Style(), csOwnerDrawFixed);
    EXPECT_GT(dialog.CbPort->ItemHeight(), 2);
    EXPECT_TRUE(dialog.BnOK->Default());
    EXPECT_TRUE(dialog.BnCancel->Cancel());
}

// Draws item index of the port list into a white 200 x 18 bitmap in black
// and gives the separator's x.
int DrawPortItem(TSettingsForm& dialog, int index, TBitmap& bitmap)
{
    // Attaches the combo's canvas to the bitmap's device context, so the item is drawn into
    // memory. The handle is detached again before the bitmap can go away.
    bitmap.SetSize(200, 18);
    TCanvas* canvas = dialog.CbPort->Canvas();
    canvas->SetHandle(bitmap.Canvas()->Handle());
    canvas->Brush()->SetColor(clWhite);
    canvas->Font()->SetColor(clBlack);
    dialog.CbPortDrawItem(dialog.CbPort, index, Rect(0, 0, 200, 18), {});
    // Recomputes where the item puts its separator: 2 pixels of margin, then the name's width but
    // at least 55, plus 1. For example, a name 40 pixels wide gives 2 + 55 + 1 = 58.
    int separator = 2 + std::max(canvas->TextWidth(dialog.CbPort->Items()->Strings(index)), 55) + 1;
    canvas->SetHandle(nullptr);
    return separator;
}

// Pixels in columns [from, to) of a drawn item that are not white.
int InkedPixels(TBitmap& bitmap, int from, int to)
{
    // GetPixel returns a COLORREF, and white is 0xFFFFFF. Every other value counts as ink over the
    // 18 rows.
    HDC dc = bitmap.Canvas()->Handle();
    int n = 0;
    for (int y = 0; y < 18; ++y)
        for (int x = from; x < to; ++x)
            n += GetPixel(dc, x, y) != 0xFFFFFF;
    return n;
}

TEST(Settings, PortItemHasNameSeparatorAndDescription)
{
    TKvCommDevice device(nullptr);
    TSettingsForm dialog(nullptr, &device, false);
    // The port is appended so the test does not depend on the machine's own ports. It is drawn as
    // the last item.
    dialog.CbPort->Items()->Add("COM42");
    TBitmap bitmap;
    int separator = DrawPortItem(dialog, dialog.CbPort->Items()->Count() - 1, bitmap);
    HDC dc = bitmap.Canvas()->Handle();
    // The separator is drawn in the colour halfway between black text and the white background,
    // which is 0x7F7F7F per MidColor.
    EXPECT_EQ(GetPixel(dc, separator, 9), 0x7F7F7Fu);
    EXPECT_EQ(GetPixel(dc, separator + 2, 1), 0xFFFFFFu);
    // The name must leave ink between the left margin and the column just before the separator.
    EXPECT_GT(InkedPixels(bitmap, 2, separator - 1), 0);
}

// A port that only the registry's serial map knows has no description: its
// item shows the name once, left of the separator, and nothing after it.
TEST(Settings, RegistryOnlyPortShowsItsNameOnce)
{
    // The entry exists for this scope, so the dialog built next finds COM96 through the registry
    // alone.
    RegistryOnlyPort entry(L"\\Device\\TamrikDialogTestSerial", L"COM96");
    TKvCommDevice device(nullptr);
    TSettingsForm dialog(nullptr, &device, false);
    int index = dialog.CbPort->Items()->IndexOf("COM96");
    ASSERT_GE(index, 0);
    TBitmap bitmap;
    int separator = DrawPortItem(dialog, index, bitmap);
    EXPECT_GT(InkedPixels(bitmap, 0, separator), 0) << "the name";
    EXPECT_EQ(InkedPixels(bitmap, separator + 1, 200), 0) << "no description after the separator";
}

// ---- settings dialog: OK -----------------------------------------------------------------

// A shown dialog on a closed device whose port is in the port list.
class SettingsDialog : public testing::Test {
protected:
    void SetUp() override
    {
        // COM7 is added to the list when the machine lacks it, so the selected port is always
        // valid before any test changes a field.
        device.fSetPortParams("COM7,115200,N,8,1");
        dialog = std::make_unique<TSettingsForm>(nullptr, &device, false);
        if (dialog->CbPort->Items()->IndexOf("COM7") < 0)
            dialog->CbPort->Items()->Add("COM7");
        dialog->CbPort->SetItemIndex(dialog->CbPort->Items()->IndexOf("COM7"));
        // Showing and pumping gives the dialog a visible window, so SetFocus and the focus checks
        // work.
        dialog->Show();
        PumpFor(20);
    }
    void TearDown() override
    {
        // The dialog is freed before the device is closed.
        dialog.reset();
        device.fSetActive(false);
    }

    // Clicks OK as the mouse does: the button takes the focus first.
    void ClickOK()
    {
        // Focusing OK first makes the click apply the settings instead of moving focus on to the
        // next field, as EnterWalksThroughTheFieldsBeforeApplying shows.
        dialog->BnOK->SetFocus();
        dialog->BnOKClick(dialog->BnOK);
    }

    RecordingDialogs boxes;
    TKvCommDevice device{nullptr};
    std::unique_ptr<TSettingsForm> dialog;
};

struct Refusal {
    const char* name;
    std::function<TWinControl*(TSettingsForm&)> change;
    const char* message;
};

TEST_F(SettingsDialog, EachWrongFieldIsRefusedWithItsMessage)
{
    // Each entry breaks one field and names the message expected. Auto answer accepts only
    // integers from 0 to 255, and both queues refuse 4095 and 100 while accepting 4096. The texts
    // expected are those of the first SettingsCase language.
    const Refusal refusals[] = {
        {"no port", [](TSettingsForm& d) { d.CbPort->SetItemIndex(-1); return d.CbPort; }, "必须选择串行口"},
        {"empty baud", [](TSettingsForm& d) { d.CbSelBaud->SetText("  "); return d.CbSelBaud; }, "必须输入/选择波特率"},
        {"letters for baud", [](TSettingsForm& d) { d.CbSelBaud->SetText("fast"); return d.CbSelBaud; }, "无效的波特率"},
        {"zero baud", [](TSettingsForm& d) { d.CbSelBaud->SetText("0"); return d.CbSelBaud; }, "无效的波特率"},
        {"no data bits", [](TSettingsForm& d) { d.CbByteSize->SetItemIndex(-1); return d.CbByteSize; }, "必须选择数据位"},
        {"no parity", [](TSettingsForm& d) { d.CbParity->SetItemIndex(-1); return d.CbParity; }, "必须选择奇偶校验"},
        {"no stop bits", [](TSettingsForm& d) { d.CbStopBits->SetItemIndex(-1); return d.CbStopBits; }, "必须选择停止位"},
        {"no flow control", [](TSettingsForm& d) { d.CbFlow->SetItemIndex(-1); return d.CbFlow; }, "必须选择数据流控制"},
        {"auto answer 256", [](TSettingsForm& d) { d.EditAutoAns->SetText("256"); return d.EditAutoAns; },
         "自动应答必须是 0 - 255 的整数"},
        {"auto answer -1", [](TSettingsForm& d) { d.EditAutoAns->SetText("-1"); return d.EditAutoAns; },
         "自动应答必须是 0 - 255 的整数"},
        {"auto answer text", [](TSettingsForm& d) { d.EditAutoAns->SetText("two"); return d.EditAutoAns; },
         "自动应答必须是 0 - 255 的整数"},
        {"auto answer empty", [](TSettingsForm& d) { d.EditAutoAns->SetText(""); return d.EditAutoAns; },
         "自动应答必须是 0 - 255 的整数"},
        {"read queue 4095", [](TSettingsForm& d) { d.EditInBufSize->SetText("4095"); return d.EditInBufSize; },
         "输入缓存容量错误"},
        {"read queue empty", [](TSettingsForm& d) { d.EditInBufSize->SetText(" "); return d.EditInBufSize; },
         "输入缓存容量错误"},
        {"write queue text", [](TSettingsForm& d) { d.EditOutBufSize->SetText("8k"); return d.EditOutBufSize; },
         "输出缓存容量错误"},
        {"write queue 100", [](TSettingsForm& d) { d.EditOutBufSize->SetText("100"); return d.EditOutBufSize; },
         "输出缓存容量错误"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        // Default resets every field and COM7 is reselected, so only the one field this entry
        // breaks is wrong.
        dialog->BnDefaultClick(dialog->BnDefault);
        dialog->CbPort->SetItemIndex(dialog->CbPort->Items()->IndexOf("COM7"));
        TWinControl* field = r.change(*dialog);
        ClickOK();
        const auto shown = boxes.Take();
        // Exactly one box must appear for a refusal. It carries the dialog's caption and a stop
        // icon, moves focus to the offending field and leaves the dialog open.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_STREQ(shown[0].Text.c_str(), r.message);
        EXPECT_STREQ(shown[0].Caption.c_str(), "串行口设置");
        EXPECT_EQ(shown[0].Flags, static_cast<UINT>(MB_ICONHAND));
        EXPECT_EQ(FocusedControl(), field);
        EXPECT_EQ(dialog->ModalResult(), mrNone);
    }
}

TEST_F(SettingsDialog, TypedRateAndSmallestQueuesAreApplied)
{
    dialog->CbSelBaud->SetText("12345");
    // List positions map to settings letters and numbers: parity item 4 saves as S, data bits item
    // 1 as 6, stop bits item 1 as 1.5, and flow item 3 as RTS/CTS with Xon/Xoff. The spaces around
    // 255 are accepted.
    dialog->CbParity->SetItemIndex(4);
    dialog->CbByteSize->SetItemIndex(1);
    dialog->CbStopBits->SetItemIndex(1);
    dialog->CbFlow->SetItemIndex(3);
    dialog->EditAutoAns->SetText(" 255 ");
    dialog->EditInBufSize->SetText("4096");
    dialog->EditOutBufSize->SetText("4096");
    ClickOK();
    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_EQ(dialog->ModalResult(), mrOk);
    EXPECT_STREQ(device.fGetPortParams().c_str(), "COM7,12345,S,6,1.5");
    EXPECT_EQ(device.fGetFlowControl(), TKvCustomCommDevice::fcRtsCtsXonXoff);
    EXPECT_EQ(device.fGetAutoAnswer(), 255);
    EXPECT_EQ(device.fGetInBufSize(), 4096);
    EXPECT_EQ(device.fGetOutBufSize(), 4096);
    // Applying to a closed device with the activate flag off leaves it closed.
    EXPECT_FALSE(device.fGetActive());
}

TEST_F(SettingsDialog, TransparentXonXoffIsSavedAsXonXoff)
{
    // The fixture's dialog was built before transparent Xon/Xoff was set, so a new one is made to
    // read the new flow control.
    dialog.reset();
    device.fSetFlowControl(TKvCustomCommDevice::fcTranXonXoff);
    dialog = std::make_unique<TSettingsForm>(nullptr, &device, false);
    dialog->CbPort->Items()->Add("COM7");
    dialog->CbPort->SetItemIndex(dialog->CbPort->Items()->IndexOf("COM7"));
    EXPECT_EQ(dialog->CbFlow->ItemIndex(), 2);
    // Without Show, focus is not involved and this click applies at once.
    dialog->BnOKClick(dialog->BnOK);
    EXPECT_EQ(dialog->ModalResult(), mrOk);
    EXPECT_EQ(device.fGetFlowControl(), TKvCustomCommDevice::fcXonXoff);
}

TEST_F(SettingsDialog, EnterWalksThroughTheFieldsBeforeApplying)
{
    // The fields in the order Enter walks through them.
    TWinControl* const fields[] = {dialog->CbPort,   dialog->CbSelBaud,   dialog->CbParity,
                                   dialog->CbByteSize, dialog->CbStopBits, dialog->CbFlow,
                                   dialog->EditAutoAns, dialog->EditInBufSize, dialog->EditOutBufSize};
    dialog->CbPort->SetFocus();
    // Each click with a field focused only moves focus to the next field. That gives eight moves
    // for nine fields, and the ninth click, from the last field, applies.
    for (size_t i = 1; i < std::size(fields); ++i) {
        dialog->BnOKClick(dialog->BnOK);
        EXPECT_EQ(FocusedControl(), fields[i]) << i;
        EXPECT_EQ(dialog->ModalResult(), mrNone);
    }
    dialog->BnOKClick(dialog->BnOK);
    EXPECT_EQ(dialog->ModalResult(), mrOk);
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(SettingsDialog, DefaultsAndCancel)
{
    dialog->CbSelBaud->SetText("300");
    dialog->EditInBufSize->SetText("65536");
    // The defaults are 115200 baud, 8 data bits, no parity, one stop bit, no flow control, auto
    // answer 0 and 8192 for both queues.
    dialog->BnDefaultClick(dialog->BnDefault);
    EXPECT_STREQ(dialog->CbSelBaud->Text().c_str(), "115200");
    EXPECT_EQ(dialog->CbParity->ItemIndex(), 0);
    EXPECT_EQ(dialog->CbByteSize->ItemIndex(), 3);
    EXPECT_EQ(dialog->CbStopBits->ItemIndex(), 0);
    EXPECT_EQ(dialog->CbFlow->ItemIndex(), 0);
    EXPECT_STREQ(dialog->EditAutoAns->Text().c_str(), "0");
    EXPECT_STREQ(dialog->EditInBufSize->Text().c_str(), "8192");
    EXPECT_STREQ(dialog->EditOutBufSize->Text().c_str(), "8192");
    // Cancel must end with mrCancel and leave the device untouched.
    dialog->BnCancelClick(dialog->BnCancel);
    EXPECT_EQ(dialog->ModalResult(), mrCancel);
}

// ---- settings dialog: apply failures ---------------------------------------------------------

TEST(SettingsRollback, PortThatCannotOpenPutsTheOpenPortBack)
{
    SerialPair pair;
    RecordingDialogs boxes;
    TKvCommDevice device(nullptr);
    // The device starts open on a real port, so a failed apply can be checked for putting it back.
    device.fSetPortParams((pair.NameA() + ",115200,N,8,1").c_str());
    device.fSetActive(true);
    ASSERT_TRUE(device.fGetActive());

    TSettingsForm dialog(nullptr, &device, false);
    // COM199 does not exist, so opening it fails after the old port has been closed.
    dialog.CbPort->Items()->Add("COM199");
    dialog.CbPort->SetItemIndex(dialog.CbPort->Items()->IndexOf("COM199"));
    dialog.CbSelBaud->SetText("9600");
    dialog.EditInBufSize->SetText("16384");
    dialog.Show();
    PumpFor(20);
    dialog.BnOK->SetFocus();
    dialog.BnOKClick(dialog.BnOK);

    // After the failure the dialog stays open. The device is open again with its old port
    // parameters, and its read queue is still 8192, not the 16384 typed in the dialog. The open
    // error is shown once and focus returns to the port list.
    EXPECT_EQ(dialog.ModalResult(), mrNone);
    EXPECT_TRUE(device.fGetActive());
    EXPECT_STREQ(device.fGetPortParams().c_str(), (pair.NameA() + ",115200,N,8,1").c_str());
    EXPECT_EQ(device.fGetInBufSize(), 8192);
    const auto shown = boxes.Take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_STREQ(shown[0].Text.c_str(), ETamrikCommError(ETamrikCommError::ecOpenPort, "COM199").Message.c_str());
    EXPECT_EQ(shown[0].Flags, static_cast<UINT>(MB_ICONHAND));
    EXPECT_EQ(FocusedControl(), dialog.CbPort);

    // The device still works on its old port.
    SerialPeer peer(pair.NameB());
    // Writing through the reopened port and reading at the far end proves the old port really
    // works again.
    EXPECT_EQ(device.Write("ok", 2), 2);
    EXPECT_EQ(peer.Read(2, 2000), "ok");
    device.fSetActive(false);
}

TEST(SettingsRollback, ClosedDeviceWithActivateFlagStaysClosedOnFailure)
{
    RecordingDialogs boxes;
    TKvCommDevice device(nullptr);
    device.fSetPortParams("COM198,57600,O,7,2");
    // The true flag makes OK try to open the closed device. COM198 does not exist, so the device
    // must stay closed with its parameters unchanged.
    TSettingsForm dialog(nullptr, &device, true);
    dialog.CbPort->Items()->Add("COM198");
    dialog.CbPort->SetItemIndex(dialog.CbPort->Items()->IndexOf("COM198"));
    dialog.BnOKClick(dialog.BnOK);
    EXPECT_EQ(dialog.ModalResult(), mrNone);
    EXPECT_FALSE(device.fGetActive());
    EXPECT_STREQ(device.fGetPortParams().c_str(), "COM198,57600,O,7,2");
    EXPECT_EQ(boxes.Take().size(), 1u);
}

// ---- settings dialog: the device freed by its handler -------------------------------------------

// A program's AfterOpen or BeforeClose handler that frees the device while
// OK applies the settings: the dialog touches the device no more and ends,
// so that no later click can reach it; an error met before is still shown.
TEST(SettingsDialogDeviceFreed, TouchesNothingOfTheDeviceAndEnds)
{
    using FencedDevice = Fenced<TKvCommDevice>;
    SerialPair pair;
    // Its handler frees the device and clears the pointer, so the test can see that the handler
    // ran. It can then raise, as a program's handler might.
    struct Freer : TObject {
        FencedDevice* device = nullptr;
        AnsiString raises;  // what the handler raises after the free, if anything
        void Free(TObject*)
        {
            delete std::exchange(device, nullptr);
            if (!raises.IsEmpty())
                throw Exception(raises);
        }
    };
    const std::string openFailure = ETamrikCommError(ETamrikCommError::ecOpenPort, "COM199").Message.c_str();
    const struct {
        const char* name;
        bool open;      // the device is open when the dialog comes up
        bool activate;  // the dialog's flag: OK opens the device
        std::string port;
        bool onClose;  // freed at BeforeClose, else at AfterOpen
        AnsiString raises;
        std::string box;  // the error shown, empty for none
    } rows[] = {
        {"BeforeClose as the new settings go in", true, false, pair.NameA(), true, "", ""},
        {"AfterOpen once they are in", false, true, pair.NameA(), false, "", ""},
        {"AfterOpen as the old port is put back", true, false, "COM199", false, "", openFailure},
        {"AfterOpen that raises after the free", false, true, pair.NameA(), false, "the handler failed",
         "the handler failed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const AnsiString port = row.port.c_str();
        RecordingDialogs boxes;
        Freer freer;
        freer.device = new FencedDevice(nullptr);
        freer.device->fSetPortParams((pair.NameA() + ",115200,N,8,1").c_str());
        // Only one of the two events is hooked per row, so the free happens at a known step of the
        // apply.
        freer.device->fSetActive(row.open);
        (row.onClose ? freer.device->BeforeClose : freer.device->AfterOpen) = TNotifyEvent(&freer, &Freer::Free);
        freer.raises = row.raises;

        TSettingsForm dialog(nullptr, freer.device, row.activate);
        if (dialog.CbPort->Items()->IndexOf(port) < 0)
            dialog.CbPort->Items()->Add(port);
        dialog.CbPort->SetItemIndex(dialog.CbPort->Items()->IndexOf(port));
        dialog.CbSelBaud->SetText("9600");
        dialog.Show();
        PumpFor(20);
        {
            // The watch's counts must stay zero from the click through the pumped messages that
            // follow it.
            FreedMemoryWatch watch;
            dialog.BnOK->SetFocus();
            dialog.BnOKClick(dialog.BnOK);
            PumpFor(20);
            EXPECT_EQ(freer.device, nullptr) << "the handler never ran";
            EXPECT_EQ(watch.WrittenBlocks(), 0) << "written after the free";
            EXPECT_EQ(watch.Faults(), 0);
        }
        // Once the device is gone the dialog ends with mrAbort, neither OK nor Cancel.
        EXPECT_EQ(dialog.ModalResult(), mrAbort);
        const auto shown = boxes.Take();
        std::vector<std::string> texts;
        for (const auto& box : shown)
            texts.push_back(box.Text.c_str());
        EXPECT_EQ(texts, row.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.box});
        // The pointer is null once the handler ran, and deleting null does nothing. If the handler
        // never ran, the device is freed here.
        delete freer.device;
    }
}

// ---- the device shows the dialog ---------------------------------------------------------------

// Presses OK (then Cancel if OK refused) or Cancel on the modal settings
// dialog once it is up.
bool pressOk = false;

// Runs as a thread timer callback while the modal loop pumps messages. Until the settings form is
// modal it returns and waits for the next tick. Then it kills its timer, because with a null
// window SetTimer makes its own id, and that id arrives here. It presses OK when asked, and Cancel
// when OK left the dialog open.
void CALLBACK PressLater(HWND, UINT, UINT_PTR id, DWORD)
{
    for (int i = 0; i < Screen->FormCount(); ++i) {
        if (auto* dialog = dynamic_cast<TSettingsForm*>(Screen->Forms(i))) {
            if (!dialog->Modal())
                return;
            KillTimer(nullptr, id);
            if (pressOk) {
                dialog->BnOK->SetFocus();
                dialog->BnOKClick(dialog->BnOK);
            }
            if (dialog->ModalResult() == mrNone)
                dialog->BnCancelClick(dialog->BnCancel);
            return;
        }
    }
}

TEST(SettingsDialogOfTheDevice, AnswersHowTheDialogEnded)
{
    RecordingDialogs boxes;
    TKvCommDevice device(nullptr);
    device.fSetPortParams("COM197,9600,N,8,1");

    pressOk = false;
    // The first run only cancels, so SettingsDialog must answer false.
    SetTimer(nullptr, 0, 50, PressLater);
    EXPECT_FALSE(device.SettingsDialog(nullptr, false));

    // OK needs the port in the list: the registry's port list may be empty
    // here, so the refusal is what OK gives then.
    pressOk = true;
    SetTimer(nullptr, 0, 50, PressLater);
    bool answered = device.SettingsDialog(nullptr, false);
    const auto shown = boxes.Take();
    // Without a box OK applied and the answer is true. Otherwise the refusal for a missing port
    // was shown once, Cancel followed and the answer is false.
    if (shown.empty()) {
        EXPECT_TRUE(answered);
    } else {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_STREQ(shown[0].Text.c_str(), "必须选择串行口");
        EXPECT_FALSE(answered);
    }
}

}  // namespace
