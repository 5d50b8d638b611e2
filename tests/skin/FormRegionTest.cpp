// The window region of a skinned frame, put together from the pieces of the
// border pictures, against the region read from whole border pictures drawn
// at each size: our skin, the probe skin and our skin with key-colour
// patterns in every border picture, at sizes below and above the corners,
// active and inactive, and after a skin change at the same size.
#include "WinSkinForm.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ImgUtil.h"
#include "NoHandlesLeft.h"
#include "ProbePixels.h"
#include "SkinPackageBuilder.h"
#include "SkinTestPackages.h"
#include "WindowsTestSupport.h"
#include "WinSkinData.h"

namespace {

const char* const kClass = "FormRegionTestWindow";

// A 24-bit BMP file whose pixels are the key colour where key(x, y), grey
// elsewhere.
std::string PatternBmp(int width, int height, const std::function<bool(int, int)>& key)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.Canvas()->SetPixels(x, y, key(x, y) ? SkinKeyColor : TColor(0x808080));
    TMemoryStream file;
    bitmap.SaveToStream(file);
    return std::string(static_cast<const char*>(file.Memory()), static_cast<std::size_t>(file.Size()));
}

// Our skin with every border picture replaced by the pattern at the same
// size (the INI's margins and frame counts stay).
std::string OursPatterned(const std::function<bool(int, int)>& key)
{
    SkinEntries entries = EntriesOf(FileBytes(QINGSHAN_PACKAGE));
    for (auto& [name, bytes] : entries) {
        if (name != "top.bmp" && name != "bottom.bmp" && name != "left.bmp" && name != "right.bmp")
            continue;
        TBitmap old;
        TMemoryStream file;
        SetBytes(file, bytes);
        old.LoadFromStream(file);
        bytes = PatternBmp(old.Width(), old.Height(), key);
    }
    return PackBytes(Unpacked(PartsOf(entries)));
}

TDataSkinObject* Border(TSkinData& data, int side)
{
    switch (side) {
    case 1:
        return data.BorderLeft.get();
    case 2:
        return data.BorderRight.get();
    case 3:
        return data.BorderTop.get();
    default:
        return data.BorderBottom.get();
    }
}

// The region as read from the whole border pictures drawn at the size.
TRegion RegionReadFromPictures(TWinSkinForm& skin, TSkinData& data, int width, int height)
{
    const int left = skin.SkinBorder(0), top = skin.SkinBorder(1), right = skin.SkinBorder(2),
              bottom = skin.SkinBorder(3);
    TRegion region(CreateRectRgn(left, top, width - right, height - bottom));
    struct Strip {
        int side;
        TRect rect;
        bool drawn;
    };
    const Strip strips[] = {
        {1, Rect(0, 0, left, height), height >= 2},
        {2, Rect(width - right, 0, width, height), height >= 2},
        {4, Rect(left, height - bottom, width - right, height), bottom >= 2},
        {3, Rect(left, 0, width - right, top), top >= 2 && width - right > left},
    };
    for (const Strip& s : strips) {
        TDataSkinObject* element = Border(data, s.side);
        TRegion part;
        if (element->Trans == 1 && s.drawn) {
            const int frame = element->Frame == 1 || skin.Active() ? 1 : 2;
            auto picture = GetHMap(Rect(0, 0, s.rect.Width(), s.rect.Height()), element->Map.get(),
                                   TRect(element->LeftWidth, element->TopHeight, element->RightWidth,
                                         element->BottomHeight),
                                   frame, element->Frame, element->Tile != 1, s.side >= 3);
            part = BitmapToRegion(picture.get(), s.rect.Left, s.rect.Top, SkinKeyColor, 1, 1, 1);
        } else {
            part.reset(CreateRectRgn(s.rect.Left, s.rect.Top, s.rect.Right, s.rect.Bottom));
        }
        CombineRgn(region.get(), region.get(), part.get(), RGN_OR);
    }
    return region;
}

bool SameRegion(HWND window, HRGN expected)
{
    TRegion set(CreateRectRgn(0, 0, 0, 0));
    return GetWindowRgn(window, set.get()) != ERROR && EqualRgn(set.get(), expected);
}

class FormRegionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kClass;
        RegisterClassExA(&wc);
    }

    void TearDown() override
    {
        if (skin_)
            skin_->UnSubclass();
        delete skin_;
        if (window_)
            DestroyWindow(window_);
        PumpFor(20);
    }

    // A window skinned with the package's skin.
    void SkinWith(const std::string& packed)
    {
        ASSERT_TRUE(LoadFrameSkin(data_, packed));
        window_ = CreateWindowExA(WS_EX_TOPMOST, kClass, "Region", WS_OVERLAPPEDWINDOW, 40, 40, 400, 240, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
        ShowWindow(window_, SW_SHOW);
        SetForegroundWindow(window_);
        PumpFor(50);
        skin_ = new TWinSkinForm(nullptr, window_, kClass);
        skin_->InitDlg(&data_);
        PostMessageA(window_, CN_SkinActive, 0, SkinActiveLParam);
        ASSERT_TRUE(PumpUntil([&] { return skin_->FormState == 1; }));
        PumpFor(30);
    }

    // Every size of the table, in turn, against the region read from the
    // pictures.
    void ExpectEveryRegionAsRead(const std::string& what)
    {
        const std::pair<int, int> sizes[] = {{400, 240}, {401, 241}, {640, 480}, {1000, 35}, {9, 9},
                                             {3, 3},     {20, 40},   {60, 31},   {8, 300},   {17, 70}};
        for (const auto& [width, height] : sizes) {
            (void)skin_->Crop(width, height, false);
            const TRegion expected = RegionReadFromPictures(*skin_, data_, width, height);
            EXPECT_TRUE(SameRegion(window_, expected.get()))
                << what << " " << width << " x " << height << (skin_->Active() ? " active" : " inactive");
        }
    }

    TSkinData data_{nullptr};
    HWND window_ = nullptr;
    TWinSkinForm* skin_ = nullptr;
};

TEST_F(FormRegionTest, EverySizeGetsTheRegionOfTheWholePictures)
{
    const std::pair<const char*, std::function<std::string()>> skins[] = {
        {"our skin", [] { return FileBytes(QINGSHAN_PACKAGE); }},
        {"probe skin", [] { return FileBytes(PROBE_PACKAGE); }},
        {"key columns", [] { return OursPatterned([](int x, int) { return x % 3 == 0; }); }},
        {"key rows", [] { return OursPatterned([](int, int y) { return y % 4 == 1; }); }},
        {"key scattered", [] { return OursPatterned([](int x, int y) { return (x + 2 * y) % 5 == 0; }); }},
    };
    for (const auto& [what, packed] : skins) {
        SCOPED_TRACE(what);
        SkinWith(packed());
        ExpectEveryRegionAsRead(what);
        SendMessageA(window_, WM_NCACTIVATE, FALSE, 0);
        ASSERT_FALSE(skin_->Active());
        ExpectEveryRegionAsRead(what);
        TearDown();
        skin_ = nullptr;
        window_ = nullptr;
    }
}

TEST_F(FormRegionTest, ASkinChangeRebuildsTheRegionAtTheSameSize)
{
    SkinWith(FileBytes(QINGSHAN_PACKAGE));
    const TRect before = WindowOf(window_);
    ASSERT_TRUE(LoadFrameSkin(data_, OursPatterned([](int x, int y) { return (x + y) % 2 == 0; })));
    skin_->DeleteSysbtn();
    skin_->InitSkinData();
    skin_->SkinChange();
    PumpFor(30);
    const TRect after = WindowOf(window_);
    ASSERT_EQ(after.Width(), before.Width());
    ASSERT_EQ(after.Height(), before.Height());
    const TRegion expected = RegionReadFromPictures(*skin_, data_, after.Width(), after.Height());
    EXPECT_TRUE(SameRegion(window_, expected.get()));
    ExpectEveryRegionAsRead("after the change");
}

// A procedure put over the skin's that keeps the window's end from it, so
// that the skin still takes its window for alive when it is gone.
WNDPROC hiddenEndPrevious = nullptr;
LRESULT CALLBACK HideTheEnd(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCDESTROY || msg == WM_DESTROY)
        return 0;
    return CallWindowProcA(hiddenEndPrevious, window, msg, wParam, lParam);
}

// The system refuses a region for a window that is gone; the region built
// for it is freed, not left behind, and no region counts as set.
TEST_F(FormRegionTest, ARegionTheWindowRefusesIsFreed)
{
    SkinWith(FileBytes(QINGSHAN_PACKAGE));
    hiddenEndPrevious = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HideTheEnd)));
    ASSERT_TRUE(DestroyWindow(window_));
    ASSERT_FALSE(IsWindow(window_));
    window_ = nullptr;
    ASSERT_EQ(skin_->FormState, 1) << "the skin did not hear of the end";
    int width = 300;
    ExpectNoHandlesLeft([&] {
        // A new size each time: the same size is not built again.
        width = width == 300 ? 301 : 300;
        (void)skin_->Crop(width, 200, false);
    });
    EXPECT_FALSE(skin_->HasRegion());
}

}  // namespace
