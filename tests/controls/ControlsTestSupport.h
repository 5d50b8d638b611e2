// Helpers of the extra controls' window tests: a shown form per test,
// pixels of a window painted into a memory bitmap, and small pictures.
#pragma once

#include "Forms.h"
#include "Graphics.h"
#include "ImButton.h"
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// A form shown on screen for one test, freed at its end.
class ShownForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(40, 40, 300, 220);
        form->SetColor(clBtnFace);
    }
    void TearDown() override { delete form; }
    void ShowAndSettle()
    {
        form->Show();
        PumpFor(100);
    }
    TForm* form = nullptr;
};

// A 32-bit bitmap whose pixel (x, y) has colour(x, y).
inline std::unique_ptr<TBitmap> MakeBitmap(int width, int height, const std::function<TColor(int, int)>& colour)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->Canvas()->SetPixels(x, y, colour(x, y));
    return bitmap;
}

// Counts the notify events it is bound to.
struct EventCounter {
    int Count = 0;
    void Fired(TObject*) { ++Count; }
    TNotifyEvent Event() { return TNotifyEvent(this, &EventCounter::Fired); }
};

inline COLORREF Rgb(TColor colour) { return static_cast<COLORREF>(ColorToRGB(colour)); }

// How many solid brushes the process can still make: GDI handles in use
// take slots from the same table (Wine answers 0 to GetGuiResources).
inline int FreeGdiSlots()
{
    std::vector<HBRUSH> brushes;
    while (HBRUSH b = CreateSolidBrush(RGB(1, 2, 3))) {
        brushes.push_back(b);
        if (brushes.size() > 70000)
            break;
    }
    for (HBRUSH b : brushes)
        DeleteObject(b);
    return static_cast<int>(brushes.size());
}

// The image button's state word as its owner drawing sees it in a repaint.
inline int DrawnState(TImButton* button)
{
    struct Recorder {
        int state = 0;
        void Draw(TObject*, TCanvas*, TRect&, int drawn, int&) { state = drawn; }
    } recorder;
    button->OnOwnerDraw = TImBtnOwnerDrawEvent(&recorder, &Recorder::Draw);
    button->Repaint();
    button->OnOwnerDraw = nullptr;
    return recorder.state;
}
