// Our dark skin on the gallery's every control kind: each caption drawn on
// the skin's dark faces (push buttons, check boxes, radio buttons, group
// boxes, panels) is drawn light, in the skin's own text colours; none keeps
// the system's black text, which would vanish on those faces.
#include "GalleryTestSupport.h"
#include "StdCtrls.h"
#include "ExtCtrls.h"
#include "WinSkinDlg.h"

#include <gtest/gtest.h>

namespace {

class GalleryDarkSkin : public ::testing::Test {
protected:
    static void SetUpTestSuite() { form = ShowGallery("夜墨"); }
    static void TearDownTestSuite() { CloseGalleryUnderFirstSkin(form); }
    static TGalleryForm* form;
};

TGalleryForm* GalleryDarkSkin::form = nullptr;

bool OnPage(TControl* control, TWinControl* page)
{
    for (TWinControl* parent = control->Parent(); parent; parent = parent->Parent())
        if (parent == page)
            return true;
    return false;
}

bool Light(COLORREF c) { return GetRValue(c) > 170 && GetGValue(c) > 170 && GetBValue(c) > 170; }
bool Black(COLORREF c) { return GetRValue(c) < 8 && GetGValue(c) < 8 && GetBValue(c) < 8; }

TEST_F(GalleryDarkSkin, CaptionsOnDarkFacesAreDrawnLight)
{
    ASSERT_EQ(form->SkinData1->SkinName, "Yemo") << "the chooser offers our dark skin";
    const TColor face = form->SkinData1->Colors[csButtonFace];
    ASSERT_LT(GetRValue(ColorToRGB(face)) + GetGValue(ColorToRGB(face)) + GetBValue(ColorToRGB(face)), 3 * 64);
    int probed = 0;
    for (int page = 0; page < form->Pages->PageCount(); ++page) {
        form->Pages->SetActivePageIndex(page);
        PumpFor(300);
        for (int i = 0; i < form->ComponentCount(); ++i) {
            auto* control = dynamic_cast<TWinControl*>(form->Components(i));
            const AnsiString kind = control ? control->ClassName() : AnsiString();
            if (!control || !control->Enabled() || control->Caption().IsEmpty() ||
                control->Tag() == form->SkinData1->DisableTag() || !OnPage(control, form->Pages->ActivePage()) ||
                !IsWindowVisible(control->Handle()))
                continue;
            if (kind != "TButton" && kind != "TCheckBox" && kind != "TRadioButton" && kind != "TGroupBox" &&
                kind != "TPanel")
                continue;
            RECT r;
            GetWindowRect(control->Handle(), &r);
            int light = 0, black = 0;
            HDC screen = GetDC(nullptr);
            // The caption's row: the middle of a button, box, panel or
            // label, the top line of a group box.
            const int top = kind == "TGroupBox" ? r.top : r.top + (r.bottom - r.top) / 2 - 8;
            for (int y = top; y < top + 16 && y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    const COLORREF c = GetPixel(screen, x, y);
                    light += Light(c);
                    black += Black(c);
                }
            ReleaseDC(nullptr, screen);
            EXPECT_GT(light, 0) << control->Name() << " (" << kind << ") shows light text";
            EXPECT_EQ(black, 0) << control->Name() << " (" << kind << ") keeps black text";
            ++probed;
        }
    }
    EXPECT_GT(probed, 10);
}

}  // namespace
