// The skin component: its creation values, its properties and skin stream
// in form descriptions, failed loads and its services.
#include "WinSkinData.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "ImgUtil.h"

#include "FormReader.h"
#include "Forms.h"
#include "SkinLimits.h"
#include "SkinPackageBuilder.h"
#include "SkinTestPackages.h"
#include "WinSkinStore.h"

namespace {

// TSkinForm is the owner form for the descriptions. Its method is published by the name
// SkinDataFormSkin, so a description line "OnFormSkin = SkinDataFormSkin" can bind to it. It
// records each name it is asked about and answers true only for "SysMonthCal32". That is the
// reverse of TSkinData's default answer, so a test can tell that the handler decided.
class TSkinForm : public TComponent {
    PLATFORM_CLASS(TSkinForm, TComponent)
public:
    using TComponent::TComponent;
    // Names in call order, compared whole in OnFormSkinDecidesWhenAssigned.
    std::vector<AnsiString> Asked;
    void SkinDataFormSkin(TObject*, AnsiString name, bool& doSkin)
    {
        Asked.push_back(name);
        doSkin = name == "SysMonthCal32";
    }
    // Registers the method under the same text a description uses, so the form reader can find it
    // by that name.
    static void Publish(TClassBuilder<TSkinForm>& c) { c.Method("SkinDataFormSkin", &TSkinForm::SkinDataFormSkin); }
};
PLATFORM_CLASS_INFO(TSkinForm, TComponent)

const char* const kMinimalIni = "[Colours]\nButtonFace=1 2 3\n";

// Writes upper-case hex in the layout of a binary property inside braces, with a break and indent
// before every 32 bytes. For example, bytes 01 02 give "\n      0102". Each byte is cast to
// unsigned char first, so bytes above 0x7F still index digits 0 to 15.
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 32 == 0)
            text += "\n      ";
        text += digits[static_cast<unsigned char>(bytes[i]) >> 4];
        text += digits[static_cast<unsigned char>(bytes[i]) & 15];
    }
    return text;
}

// The stored form of a skin stream: its 32-bit count, then the bytes.
std::string Counted(const std::string& packed, std::int32_t count)
{
    // Writes the count low byte first. A count of 0x0102 gives 02 01 00 00. Negative counts wrap
    // through uint32_t, so -5 gives FB FF FF FF.
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(static_cast<std::uint32_t>(count) >> (8 * i));
    return out + packed;
}

// Wraps property lines in a form Form1 of class TSkinForm that holds one TSkinData named skndt1.
// The lines must already be indented and end in a newline.
std::string Description(const std::string& properties)
{
    return "object Form1: TSkinForm\n  object skndt1: TSkinData\n" + properties + "  end\nend\n";
}

// Registration runs once, before any test, so the reader can create TSkinData and TSkinForm from
// their names in a description.
class SkinData : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSkinDataClasses(); }

    // The description holds one component, so component 0 is the TSkinData that was just read.
    TSkinData& Read(const std::string& properties)
    {
        ReadForm(&form, Description(properties));
        return dynamic_cast<TSkinData&>(*form.Components(0));
    }
    // The default extra line turns the skin on, so that a load of the stream is tried. Callers who
    // pass their own lines must add Active = True themselves if they want it.
    TSkinData& ReadStream(const std::string& stored, const std::string& more = "    Active = True\n")
    {
        return Read(more + "    SkinStream = {" + Hex(stored) + "}\n");
    }

    // Message boxes shown during a test are collected here and compared with SkinReadMessage.
    // dialogs is declared before form, so form is destroyed first, while dialogs still exists.
    RecordingDialogs dialogs;
    TSkinForm form{nullptr};
};

TEST_F(SkinData, CreationValues)
{
    // Made with no owner and no description, so these are the constructor's own values. Loading()
    // is true because no skin has been loaded yet.
    TSkinData data(nullptr);
    EXPECT_FALSE(data.Active());
    EXPECT_EQ(data.DisableTag(), 99);
    EXPECT_EQ(data.SkinControls().Bits(), 0x1FFFFBu);
    EXPECT_EQ(data.Options().Bits(), 0x448u);
    EXPECT_EQ(data.SkinFormtype(), sfMainform);
    EXPECT_TRUE(data.MenuUpdate());
    EXPECT_FALSE(data.MenuMerge());
    EXPECT_EQ(GetStrProp(&data, "Version"), "5.40.07.15");
    EXPECT_EQ(GetStrProp(&data, "SkinStore"), "(none)");
    EXPECT_TRUE(data.Loading());
    EXPECT_EQ(data.SkinStream()->Size(), 0);
    EXPECT_EQ(data.WinContainers.Bits(), 0x3FFu);
    EXPECT_FALSE(data.IsHint());
    EXPECT_EQ(data.BGBrush(), nullptr);
    ASSERT_TRUE(data.Title && data.Buttons && data.BorderLeft && data.BorderBottom);
}

TEST_F(SkinData, TheDefaultListOfOtherControls)
{
    TSkinData data(nullptr);
    TStrings& list = *data.Skin3rd();
    // The count includes duplicates. The loop below shows three entries appear exactly twice, so
    // the default list is not deduplicated.
    ASSERT_EQ(list.Count(), 118);
    EXPECT_EQ(list.Values("TVirtualStringTree"), "scrollbar");
    EXPECT_GE(list.IndexOf("TLMDGroupBox=Groupbox"), 0);
    EXPECT_GE(list.IndexOf("TcxGroupbox=groupbox"), 0);
    EXPECT_EQ(list.Values("TLMDCalculatorEdit"), "edit");
    for (const char* twice : {"TLMDFontSizeCombobox=combobox", "TDBCheckboxEh=Checkbox", "TWWDBCombobox=Combobox"}) {
        int count = 0;
        for (int i = 0; i < list.Count(); ++i)
            count += list.Strings(i) == twice;
        EXPECT_EQ(count, 2) << twice;
    }
}

TEST_F(SkinData, VersionAndStoreTextsCannotBeChanged)
{
    TSkinData data(nullptr);
    // The setters report success, yet the getters below still give the fixed texts. This means a
    // description that carries these properties reads without error.
    EXPECT_TRUE(SetStrProp(&data, "Version", "1.0"));
    EXPECT_TRUE(SetStrProp(&data, "SkinStore", "(Good)"));
    EXPECT_EQ(GetStrProp(&data, "Version"), "5.40.07.15");
    EXPECT_EQ(GetStrProp(&data, "SkinStore"), "(none)");
}

TEST_F(SkinData, AFormDescriptionSetsThePropertiesAndLoadsTheSkin)
{
    const std::string packed = PackedSkin(kMinimalIni);
    // The stored form is a count equal to the package size, followed by the package itself.
    TSkinData& data = ReadStream(Counted(packed, static_cast<std::int32_t>(packed.size())),
                                 "    Active = True\n    DisableTag = 7\n    SkinControls = [xcMainMenu, xcPopupMenu, xcSystemMenu]\n"
                                 "    Options = [xoPreview]\n    Skin3rd.Strings = (\n      'TMyGrid=scrollbar')\n"
                                 "    SkinStore = '(Good)'\n    SkinFormtype = sfDialog\n    Version = '5.40.07.15'\n"
                                 "    MenuUpdate = False\n    MenuMerge = True\n    OnFormSkin = SkinDataFormSkin\n");
    EXPECT_TRUE(data.Active());
    EXPECT_EQ(data.DisableTag(), 7);
    EXPECT_EQ(data.Options(), TSkinOptions({xoPreview}));
    // The description replaces the default list rather than adding to it, so one line remains,
    // ended by CR LF.
    EXPECT_EQ(data.Skin3rd()->Text(), "TMyGrid=scrollbar\r\n");
    EXPECT_EQ(data.SkinFormtype(), sfDialog);
    EXPECT_FALSE(data.MenuUpdate());
    EXPECT_TRUE(data.MenuMerge());
    EXPECT_FALSE(data.Loading());
    // ButtonFace=1 2 3 becomes 0x030201: the first number lands in the lowest byte.
    EXPECT_EQ(data.Colors[csButtonFace], 0x030201);
    EXPECT_EQ(data.SkinStream()->Size(), static_cast<long long>(packed.size()));
    // A successful load shows no message box.
    EXPECT_TRUE(dialogs.Boxes.empty());

    // The stream round-trips through the stored form.
    TMemoryStream written;
    // WriteData writes the same layout as Counted, so the output must equal the input stored form
    // byte for byte.
    data.WriteData(written);
    EXPECT_EQ(std::string(static_cast<const char*>(written.Memory()), static_cast<std::size_t>(written.Size())),
              Counted(packed, static_cast<std::int32_t>(packed.size())));
    TSkinData again(nullptr);
    // WriteData left the position at the end. Rewinding puts the reader back on the count.
    written.SetPosition(0);
    ASSERT_TRUE(again.ReadBinaryProperty("SkinStream", written));
    EXPECT_FALSE(again.Loading());
    EXPECT_EQ(again.SkinStream()->Size(), static_cast<long long>(packed.size()));
    EXPECT_EQ(std::memcmp(again.SkinStream()->Memory(), packed.data(), packed.size()), 0);
}

TEST_F(SkinData, AnEmptyStreamIsWrittenAsItsCountAlone)
{
    // With nothing loaded, only four zero bytes of count are written, with no package bytes.
    TSkinData data(nullptr);
    TMemoryStream written;
    data.WriteData(written);
    EXPECT_EQ(std::string(static_cast<const char*>(written.Memory()), static_cast<std::size_t>(written.Size())),
              std::string(4, '\0'));
}

struct FailedStreamCase {
    const char* what;
    std::string stored;
    // When a case has srOk, the test expects no message box.
    TSkinReadResult result;  // srOk: no load was tried
};

class SkinDataFailedStream : public SkinData, public testing::WithParamInterface<FailedStreamCase> {};

TEST_P(SkinDataFailedStream, LoadsNothingAndSwitchesTheSkinOff)
{
    const FailedStreamCase& c = GetParam();
    // Every case is read with Active = True. Afterwards the skin must be off, still marked
    // Loading, and have an empty stream.
    TSkinData& data = ReadStream(c.stored);
    EXPECT_TRUE(data.Loading());
    EXPECT_FALSE(data.Active()) << "a skin that did not load is switched off";
    EXPECT_EQ(data.LoadResult(), c.result);
    EXPECT_EQ(data.BGBrush(), nullptr);
    EXPECT_EQ(data.SkinStream()->Size(), 0) << "nothing was taken in";
    // Only a tried load has a result message to show.
    if (c.result != srOk) {
        const auto boxes = dialogs.Take();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, SkinReadMessage(c.result));
    }
}

// Builds a package with the minimal ini but the given version in its parts. Below, version 10000
// is paired with srOldVersion.
std::string PackedVersion(std::uint32_t version)
{
    SkinPackageParts parts = PartsOf({{"skin.ini", kMinimalIni}});
    parts.version = version;
    return PackBytes(Unpacked(parts));
}

// A count of zero or a negative count means no load at all, even with package bytes after it, so
// no message appears. A count above the bytes present fails as srMalformed, both when it is far
// too large and when it is one over (9 against 8). Two bytes cannot hold the four-byte count.
INSTANTIATE_TEST_SUITE_P(Cases, SkinDataFailedStream, testing::Values(
    FailedStreamCase{"count of 0", Counted("", 0), srOk},
    FailedStreamCase{"count of 0 before bytes", Counted(PackedSkin(kMinimalIni), 0), srOk},
    FailedStreamCase{"negative count", Counted(PackedSkin(kMinimalIni), -5), srOk},
    FailedStreamCase{"count larger than the bytes", Counted("\x10\0\0\0", 0x7FFFFFF0), srMalformed},
    FailedStreamCase{"count one byte too large", Counted(std::string(8, 'x'), 9), srMalformed},
    FailedStreamCase{"no count", "\x01\x02", srMalformed}));

// The cases are an old version, a package with only a bitmap and no ini, packed bytes too short to
// read, raw junk, and an ini one byte over MaxSkinIniSize.
TEST_F(SkinData, RefusedPackagesFailWithTheirMessage)
{
    const struct {
        std::string packed;
        TSkinReadResult result;
    } cases[] = {
        {PackedVersion(10000), srOldVersion},
        {PackBytes(Unpacked(PartsOf({{"top.bmp", FlatBmp(2, 2, clRed)}}))), srNoIni},
        {PackBytes("tiny"), srMalformed},
        {"\xFF\xFF\xFF\x7F junk", srMalformed},
        {PackedSkin(std::string(MaxSkinIniSize + 1, ';')), srMalformed},
    };
    for (const auto& c : cases) {
        // A fresh fixture per case, so each refused load starts from the same good skin.
        SkinFixture skin;
        ASSERT_TRUE(skin.Load(kMinimalIni));
        const TColor face = skin.Data.Colors[csButtonFace];
        const std::string stream = BytesOf(*skin.Data.SkinStream());
        const unsigned generation = skin.Data.PictureGeneration();
        // Each refused load must leave the good skin untouched: its colours, its stream bytes and
        // its picture generation. It must also show exactly one box with the result's text.
        EXPECT_FALSE(skin.LoadPacked(c.packed)) << SkinReadMessage(c.result);
        EXPECT_EQ(skin.Data.LoadResult(), c.result);
        EXPECT_FALSE(skin.Data.Loading()) << "the earlier skin is still loaded";
        EXPECT_EQ(skin.Data.Colors[csButtonFace], face) << "the earlier skin stays";
        EXPECT_TRUE(BytesOf(*skin.Data.SkinStream()) == stream) << "and its package";
        EXPECT_EQ(skin.Data.PictureGeneration(), generation) << "its pictures are not out of date";
        const auto boxes = skin.Dialogs.Take();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, SkinReadMessage(c.result));
    }
    // The exact text; "\r" is the line break inside the message.
    EXPECT_EQ(SkinReadMessage(srOldVersion), "This is Older Skin File\rPlease update to new version !");
}

TEST_F(SkinData, AnEmptyIniTextIsASkinWithoutElements)
{
    SkinFixture skin;
    // An empty ini still counts as a successful load. ButtonFace falls back to clBtnFace and
    // ExtraImages stays false.
    EXPECT_TRUE(skin.Load(""));
    EXPECT_FALSE(skin.Data.Loading());
    EXPECT_FALSE(skin.Data.ExtraImages);
    EXPECT_EQ(skin.Data.Colors[csButtonFace], clBtnFace);
}

TEST_F(SkinData, LoadedKeepsTheMenuKindThatFitsTheMainMenu)
{
    const std::string packed = PackedSkin(kMinimalIni);
    const std::string stored = Counted(packed, static_cast<std::int32_t>(packed.size()));
    // Active main form with xcMainMenu: xcMainMenu and xcSystemMenu are kept, and xcMenuItem is
    // dropped.
    TSkinData& withMenu = ReadStream(stored, "    Active = True\n    SkinControls = [xcMainMenu, xcMenuItem, xcSystemMenu]\n");
    EXPECT_TRUE(withMenu.Active());
    EXPECT_EQ(withMenu.SkinControls(), TSkinControlTypes({xcMainMenu, xcSystemMenu}));

    // Own forms, so each description gives its own component. This one is not active and has no
    // xcMainMenu: xcMenuItem stays and xcSystemMenu is dropped.
    TSkinForm other(nullptr);
    ReadForm(&other, Description("    SkinControls = [xcMenuItem, xcSystemMenu, xcScrollbar]\n"));
    auto& withoutMenu = dynamic_cast<TSkinData&>(*other.Components(0));
    EXPECT_EQ(withoutMenu.SkinControls(), TSkinControlTypes({xcMenuItem, xcScrollbar}));

    TSkinForm dialog(nullptr);
    // A dialog form keeps its set exactly as given, even though it is active.
    ReadForm(&dialog, Description("    Active = True\n    SkinFormtype = sfDialog\n    SkinControls = [xcMenuItem, xcSystemMenu]\n"));
    auto& dialogData = dynamic_cast<TSkinData&>(*dialog.Components(0));
    EXPECT_EQ(dialogData.SkinControls(), TSkinControlTypes({xcMenuItem, xcSystemMenu})) << "only the main window's skin";
    EXPECT_TRUE(dialogData.Active());
}

TEST_F(SkinData, AMissingSkinFileChangesNothing)
{
    SkinFixture skin;
    ASSERT_TRUE(skin.Load(kMinimalIni));
    // Unlike a refused package, a missing file shows no box. SkinFile still takes the name, and
    // the earlier skin stays loaded.
    EXPECT_FALSE(skin.Data.LoadFromFile("no-such-skin.skn"));
    EXPECT_EQ(skin.Data.SkinFile(), "no-such-skin.skn");
    EXPECT_FALSE(skin.Data.Loading());
    EXPECT_TRUE(skin.Dialogs.Boxes.empty());
}

TEST_F(SkinData, ASkinFileIsLoaded)
{
    const std::string packed = PackedSkin("[Colours]\nButtonFace=4 5 6\n");
    TMemoryStream file;
    SetBytes(file, packed);
    file.SaveToFile("skin-data-test.skn");
    SkinFixture skin;
    // Setting SkinFile loads the file straight away. The colour 4 5 6 reads as 0x060504.
    EXPECT_TRUE(SetStrProp(&skin.Data, "SkinFile", "skin-data-test.skn"));
    EXPECT_EQ(skin.Data.Colors[csButtonFace], 0x060504);
    EXPECT_EQ(skin.Data.SkinStream()->Size(), static_cast<long long>(packed.size()));
    // EXPECT failures do not stop the test, so the file is removed either way.
    std::remove("skin-data-test.skn");
}

TEST_F(SkinData, LoadsAnItemOfASkinStore)
{
    TSkinStore store(nullptr);
    SetBytes(store.Store()->Add()->Data(), PackedSkin("[Colours]\nButtonFace=1 1 1\n"));
    SetBytes(store.Store()->Add()->Data(), PackedSkin("[Colours]\nButtonFace=2 2 2\n"));
    SkinFixture skin;
    // The index chooses the item. Loading 1 and then 0 shows that each call replaces the colours.
    // A null store returns false.
    EXPECT_TRUE(skin.Data.LoadFromCollection(&store, 1));
    EXPECT_EQ(skin.Data.Colors[csButtonFace], 0x020202);
    EXPECT_TRUE(skin.Data.LoadFromCollection(&store, 0));
    EXPECT_EQ(skin.Data.Colors[csButtonFace], 0x010101);
    EXPECT_FALSE(skin.Data.LoadFromCollection(nullptr, 0));
}

// ---- services

TEST_F(SkinData, DoFormSkinLeavesCalendarsAndReportWindowsAlone)
{
    // With no handler, SysMonthCal32 is refused, while TfrDesigner and TButton are skinned. The
    // handle is only passed along and compared.
    TSkinData data(nullptr);
    const std::pair<const char*, bool> answers[] = {{"SysMonthCal32", false}, {"TfrDesigner", true}, {"TButton", true}};
    for (auto [name, skinned] : answers) {
        bool doSkin = true;
        data.DoFormSkin(reinterpret_cast<HWND>(0x1234), name, doSkin);
        EXPECT_EQ(doSkin, skinned) << name;
    }
    EXPECT_EQ(data.LastAskedWindow, reinterpret_cast<HWND>(0x1234));
    // Once xcFastReport is added to SkinControls, TfrDesigner is refused too.
    data.SetSkinControls(data.SkinControls() + TSkinControlTypes({xcFastReport}));
    bool doSkin = true;
    data.DoFormSkin(nullptr, "TfrDesigner", doSkin);
    EXPECT_FALSE(doSkin);
}

TEST_F(SkinData, OnFormSkinDecidesWhenAssigned)
{
    // With the handler assigned, its answer replaces the defaults. SysMonthCal32 becomes true and
    // TForm false, and both names are recorded in order.
    TSkinData& data = Read("    OnFormSkin = SkinDataFormSkin\n");
    bool doSkin = false;
    data.DoFormSkin(nullptr, "SysMonthCal32", doSkin);
    EXPECT_TRUE(doSkin);
    data.DoFormSkin(nullptr, "TForm", doSkin);
    EXPECT_FALSE(doSkin);
    EXPECT_EQ(form.Asked, (std::vector<AnsiString>{"SysMonthCal32", "TForm"}));
}

TEST_F(SkinData, SkinChangedTellsItsListener)
{
    struct Listener {
        TObject* sender = nullptr;
        void Changed(TObject* s) { sender = s; }
    } listener;
    TSkinData data(nullptr);
    // With no listener assigned, the call must simply do nothing.
    data.DoSkinChanged();
    data.OnSkinChanged = TNotifyEvent(&listener, &Listener::Changed);
    data.DoSkinChanged();
    EXPECT_EQ(listener.sender, &data);
}

TEST_F(SkinData, TheTitleButtonHintShowsOnceUntilHidden)
{
    TSkinData data(nullptr);
    // The hint window is placed at the rect's left and top. Its width comes from the text, as
    // r.right > 100 below shows.
    data.ActivateHint(Rect(100, 120, 0, 0), "关闭");
    ASSERT_TRUE(data.IsHint());
    HWND hint = FindWindowW(L"THintWindow", nullptr);
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(IsWindowVisible(hint));
    RECT r;
    GetWindowRect(hint, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 120);
    EXPECT_GT(r.right, 100);

    // While a hint is shown, a second ActivateHint leaves it where it is. Only HideHint lets the
    // next one move it.
    data.ActivateHint(Rect(300, 300, 0, 0), "最大化");
    GetWindowRect(hint, &r);
    EXPECT_EQ(r.left, 100) << "a second hint waits for the first to go";
    data.HideHint();
    EXPECT_FALSE(data.IsHint());
    EXPECT_FALSE(IsWindowVisible(hint));
    data.ActivateHint(Rect(300, 300, 0, 0), "最大化");
    GetWindowRect(hint, &r);
    EXPECT_EQ(r.left, 300);
    data.HideHint();

    // With Options set to {xoPreview} alone, no hint is shown.
    data.SetOptions(TSkinOptions({xoPreview}));
    data.ActivateHint(Rect(0, 0, 0, 0), "关闭");
    EXPECT_FALSE(data.IsHint()) << "hints are an option";
}

TEST_F(SkinData, MouseLeaveIsAskedForWithTheSystemsRecordSize)
{
    // SS_NOTIFY: a static control is otherwise see-through for the pointer.
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE | SS_NOTIFY, 500, 500, 20, 20, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SetCursorPos(510, 510);
    TSkinData data(nullptr);
    // DoTrackMouse asks for WM_MOUSELEAVE for the window under the pointer. The pointer is then
    // moved away so that the message can arrive.
    EXPECT_TRUE(data.DoTrackMouse(window));
    // The system looks at the pointer on a timer of its own.
    SetCursorPos(10, 10);
    bool left = false;
    const DWORD start = GetTickCount();
    // Pumps the window's messages for up to 3000 ms. Unsigned subtraction of GetTickCount stays
    // correct across its wrap.
    while (!left && GetTickCount() - start < 3000) {
        MSG msg;
        while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
            left = left || msg.message == WM_MOUSELEAVE;
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
    EXPECT_TRUE(left);
    DestroyWindow(window);
}

TEST_F(SkinData, ScrollBarInfoOfAWindow)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VSCROLL, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    TSkinData data(nullptr);
    // info starts zeroed, so a matching cbSize shows that GetScrollBarInfo set it itself.
    SCROLLBARINFO info{};
    EXPECT_TRUE(data.GetScrollBarInfo(window, OBJID_VSCROLL, info));
    EXPECT_EQ(info.cbSize, sizeof info);
    DestroyWindow(window);
}

TEST_F(SkinData, TheApplicationIconOnTheKeyColour)
{
    const int width = GetSystemMetrics(SM_CXSMICON);
    const int height = GetSystemMetrics(SM_CYSMICON);
    TSkinData data(nullptr);
    // The application window has no small icon yet, so AppIcon stays empty.
    data.GetAppIcon();
    EXPECT_TRUE(data.AppIcon()->Empty()) << "the application window has no icon yet";

    // A green square with a see-through corner.
    std::vector<unsigned char> andBits(static_cast<std::size_t>(width * height / 8), 0);
    // In the mask, the top bit of the first byte is pixel (0,0). Setting it makes that corner
    // see-through.
    andBits[0] = 0x80;
    std::vector<unsigned char> xorBits(static_cast<std::size_t>(width * height * 4), 0);
    // Colour bytes are in BGRA order, so i + 1 is green. The loop starts at 4, which leaves pixel
    // 0 black under its mask bit.
    for (std::size_t i = 4; i < xorBits.size(); i += 4)
        xorBits[i + 1] = 0xFF;
    HICON icon = CreateIcon(nullptr, width, height, 1, 32, andBits.data(), xorBits.data());
    ASSERT_NE(icon, nullptr);
    SendMessageW(Application->Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    data.GetAppIcon();
    // The icon is taken off and destroyed before the bitmap is checked, so AppIcon must hold its
    // own picture. The masked corner becomes SkinKeyColor, and the centre stays clLime.
    SendMessageW(Application->Handle(), WM_SETICON, ICON_SMALL, 0);
    DestroyIcon(icon);
    TBitmap& picture = *data.AppIcon();
    ASSERT_EQ(picture.Width(), width);
    ASSERT_EQ(picture.Height(), height);
    EXPECT_EQ(picture.PixelFormat(), pf24bit);
    EXPECT_TRUE(picture.Transparent());
    EXPECT_EQ(picture.TransparentColor(), SkinKeyColor);
    EXPECT_EQ(picture.Canvas()->Pixels(0, 0), SkinKeyColor);
    EXPECT_EQ(picture.Canvas()->Pixels(width / 2, height / 2), clLime);
}

TEST_F(SkinData, TextCrossesTheAnsiCodePage)
{
    // These texts round-trip through the ANSI code page in both directions.
    EXPECT_EQ(StrToWideStr("参数"), L"参数");
    EXPECT_EQ(WideStringToStringEx(L"参数"), "参数");
    // The second argument is a character count; -1 takes the whole string.
    EXPECT_EQ(_WStr(L"abc", 2), L"ab");
    EXPECT_EQ(_WStr(L"abc", -1), L"abc");
    TBitmap canvas;
    canvas.SetSize(100, 40);
    TRect r = Rect(0, 0, 100, 40);
    // With DT_CALCRECT, Tnt_DrawTextW only measures. It returns a height above zero and sets r to
    // the text's extent.
    EXPECT_GT(Tnt_DrawTextW(canvas.Canvas()->Handle(), L"参数", r, DT_CALCRECT | DT_SINGLELINE), 0);
    EXPECT_GT(r.Right, 0);
}

}  // namespace
