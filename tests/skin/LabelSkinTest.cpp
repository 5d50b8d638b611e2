// Labels under the probe skin, attached by the form skin: a label whose
// font keeps the system's default colour shows the skin's text colour on
// the skin's face wherever it stands (on the form, a panel, a group box, a
// page); colours the program set stay; a label on a container the skin
// leaves alone, and every label once the skin is gone, shows the system's
// colours again; the program reads its own colours throughout.
#include "WinSubClassLabel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "SkinFormTest.h"
#include "StdCtrls.h"

namespace {

COLORREF Rgb(TColor colour) { return static_cast<COLORREF>(ColorToRGB(colour)); }
COLORREF SkinText() { return Rgb(ProbeData().Colors[csButtonText]); }
COLORREF SkinFace() { return Rgb(ProbeData().Colors[csButtonFace]); }
COLORREF SystemText() { return Rgb(clWindowText); }

// What a label shows on the screen: how many pixels of a colour, and its
// top-left pixel (the background: the caption starts further in).
struct Shown {
    TControl* label;
    int Pixels(COLORREF colour) const
    {
        HWND parent = label->Parent()->Handle();
        HDC dc = GetDC(parent);
        int n = 0;
        for (int y = label->Top(); y < label->Top() + label->Height(); ++y)
            for (int x = label->Left(); x < label->Left() + label->Width(); ++x)
                n += GetPixel(dc, x, y) == colour;
        ReleaseDC(parent, dc);
        return n;
    }
    COLORREF Background() const { return ClientPixel(label->Parent()->Handle(), label->Left(), label->Top()); }
};

class LabelSkinTest : public SkinFormTest {
protected:
    void SetUp() override
    {
        SkinFormTest::SetUp();
        form->SetCaption("标签");
    }
    TLabel* NewLabel(TWinControl* parent, int left, int top)
    {
        auto* label = new TLabel(form);
        label->SetParent(parent);
        label->SetAutoSize(false);
        label->SetBounds(left, top, 90, 20);
        label->SetCaption("波特率波特率");
        return label;
    }
    template <class Container>
    Container* NewContainer(TWinControl* parent, int left, int top)
    {
        auto* container = new Container(form);
        container->SetParent(parent);
        container->SetBounds(left, top, 120, 60);
        return container;
    }
};

TEST_F(LabelSkinTest, TheSkinsTextOnTheSkinsFaceWhereverTheLabelStands)
{
    auto* pages = new TPageControl(form);
    pages->SetParent(form);
    pages->SetBounds(140, 10, 260, 120);
    auto* sheet = new TTabSheet(form);
    sheet->SetPageControl(pages);
    sheet->SetCaption("页");
    struct Place {
        const char* name;
        TLabel* label;
    } const places[] = {
        {"form", NewLabel(form, 10, 10)},
        {"panel", NewLabel(NewContainer<TPanel>(form, 10, 40), 10, 30)},
        {"group box", NewLabel(NewContainer<TGroupBox>(form, 10, 110), 10, 30)},
        {"page", NewLabel(sheet, 10, 10)},
    };
    ASSERT_NE(SkinText(), SkinFace());
    ASSERT_NE(SkinText(), SystemText());
    TWinSkinForm* skin = ActivateFormSkin();
    for (const Place& place : places) {
        EXPECT_TRUE(dynamic_cast<TSkinLabel*>(SkinOf(skin, place.label))) << place.name;
        const Shown shown{place.label};
        EXPECT_GT(shown.Pixels(SkinText()), 0) << place.name << ": the skin's text colour";
        EXPECT_EQ(shown.Pixels(SystemText()), 0) << place.name << ": not the system's";
        EXPECT_EQ(shown.Background(), SkinFace()) << place.name;
        // The program's colours, as it set them.
        EXPECT_EQ(place.label->Font()->Color(), clWindowText) << place.name;
        EXPECT_TRUE(place.label->ParentColor()) << place.name;
        EXPECT_EQ(place.label->Color(), place.label->Parent()->Color()) << place.name;
    }
    // Unskinned, and repainted as the manager repaints a window it lets go.
    delete skin;
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpFor(100);
    for (const Place& place : places) {
        const Shown shown{place.label};
        EXPECT_GT(shown.Pixels(SystemText()), 0) << place.name << ": unskinned, the system's text colour";
        EXPECT_EQ(shown.Pixels(SkinText()), 0) << place.name;
    }
}

TEST_F(LabelSkinTest, ColoursOfItsOwnStayAndAContainerTheSkinLeavesAloneKeepsTheSystems)
{
    constexpr TColor red = 0x1414C8, yellow = 0x28E6FA;
    struct Case {
        const char* name;
        std::function<TLabel*()> make;
        COLORREF text;
        COLORREF background;
    } const cases[] = {
        {"its own font colour",
         [&] {
             TLabel* label = NewLabel(form, 10, 10);
             label->Font()->SetColor(red);
             return label;
         },
         Rgb(red), SkinFace()},
        {"its own background colour",
         [&] {
             TLabel* label = NewLabel(form, 10, 40);
             label->SetColor(yellow);
             return label;
         },
         SystemText(), Rgb(yellow)},
        {"transparent on a colour of its own",
         [&] {
             TLabel* label = NewLabel(form, 10, 70);
             label->SetColor(yellow);
             label->SetTransparent(true);
             return label;
         },
         SkinText(), SkinFace()},
        {"on a panel the skin leaves alone",
         [&] {
             auto* panel = NewContainer<TPanel>(form, 150, 10);
             panel->SetTag(ProbeData().DisableTag());
             return NewLabel(panel, 10, 30);
         },
         SystemText(), Rgb(clBtnFace)},
    };
    std::vector<TLabel*> labels;
    for (const Case& c : cases)
        labels.push_back(c.make());
    ActivateFormSkin();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const Case& c = cases[i];
        const Shown shown{labels[i]};
        EXPECT_GT(shown.Pixels(c.text), 0) << c.name;
        for (COLORREF other : {SkinText(), SystemText(), Rgb(red)}) {
            if (other != c.text) {
                EXPECT_EQ(shown.Pixels(other), 0) << c.name;
            }
        }
        EXPECT_EQ(shown.Background(), c.background) << c.name;
    }
    EXPECT_EQ(labels[1]->Color(), yellow);
    EXPECT_FALSE(labels[1]->ParentColor());
}

}  // namespace
