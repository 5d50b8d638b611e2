// The element model of a loaded skin: one record per skinned part of the
// user interface (a picture cut into frames and the margins that say how to
// stretch it), the table of those records, the skin's 20 colour slots and
// its custom and section colours. The skin loader fills it; every drawing
// routine reads it. Free of windows.h.
//
// Threads: the user-interface thread only.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Graphics.h"

// What the system is, taken once as the skin engine starts: Windows NT
// (wide-character drawing available), and whether the major version is
// other than 6.
extern bool Win32PlatformIsUnicode;
extern bool IsVista;

// A number of frames in a picture. Drawing divides the picture's width by
// it, so it is never below 1: a smaller value is stored as 1. A reader that
// must tell a missing count (0) apart checks the value it read before
// assigning it.
class TFrameCount {
public:
    TFrameCount(int count = 1) { *this = count; }
    TFrameCount& operator=(int count)
    {
        value_ = count < 1 ? 1 : count;
        return *this;
    }
    operator int() const { return value_; }

private:
    int value_ = 1;
};

// The common fields of every element. Map is created with the record and is
// never null; it may be empty.
class TDataSkinObject : public TObject {
    PLATFORM_CLASS(TDataSkinObject, TObject)
public:
    explicit TDataSkinObject(const AnsiString& name);

    // The fixed edges of the nine-slice drawing, in pixels.
    int LeftWidth = 0;
    int TopHeight = 0;
    int RightWidth = 0;
    int BottomHeight = 0;
    // Frame frames of equal width side by side (the menu bar's one above
    // the other).
    std::unique_ptr<TBitmap> Map;
    // 1: pixels of the key colour 0xFF00FF are see-through; 0: opaque.
    int Trans = 0;
    // 0: the centre is stretched; 1: tiled.
    int Tile = 0;
    // The INI section the element was read from, or its fixed name.
    AnsiString Name;
    TFrameCount Frame;
    int Style = 0;
    // As the skin gives them; -1 when it gives none.
    int NormalColour = -1;
    int MouseOverColour = -1;
    int PressedColour = -1;
    // Text colours of the normal, hot and pressed state.
    TColor NormalColour2 = clBlack;
    TColor MouseOverColour2 = clBlack;
    TColor PressedColour2 = clBlack;
};

// An element with a second picture: the tab border, the up-down glyphs, the
// mirrored combo button.
class TDataSkinBorder : public TDataSkinObject {
    PLATFORM_CLASS(TDataSkinBorder, TDataSkinObject)
public:
    explicit TDataSkinBorder(const AnsiString& name);
    std::unique_ptr<TBitmap> Map2;
};

// The caption. Its margins carry the text offsets: LeftWidth the left shift,
// TopHeight the vertical shift, RightWidth the right clip; Map is the
// caption text background.
class TDataSkinTitle : public TDataSkinObject {
    PLATFORM_CLASS(TDataSkinTitle, TDataSkinObject)
public:
    explicit TDataSkinTitle(const AnsiString& name);
    int TextAlignment = 0;
    int Textbackground = 0;
    int FontHeight = 0;
    int TXTBackleft = 0;
    int TXTBackRight = 0;
    // clNone when the skin gives no colour.
    TColor ActiveText = clNone;
    TColor InActiveText = clNone;
};

// Push buttons, with the check-box and radio-button pictures.
class TDataSkinButton : public TDataSkinObject {
    PLATFORM_CLASS(TDataSkinButton, TDataSkinObject)
public:
    explicit TDataSkinButton(const AnsiString& name);
    std::unique_ptr<TBitmap> CheckMap;
    std::unique_ptr<TBitmap> RadioMap;
    TFrameCount RadioFrame;
    TFrameCount CheckFrame;
    // Whether the skin itself gave NormalColour2, MouseOverColour2 and
    // PressedColour2.
    bool NormalColour2Given = false;
    bool MouseOverColour2Given = false;
    bool PressedColour2Given = false;
};

// A title-bar button. Action codes belong to the form skin.
class TDataSkinSysButton : public TDataSkinObject {
    PLATFORM_CLASS(TDataSkinSysButton, TDataSkinObject)
public:
    explicit TDataSkinSysButton(const AnsiString& name);
    int Action = 0;
    // How XCoord and YCoord anchor the button.
    int Align = 0;
    int XCoord = 0;
    int YCoord = 0;
    int CombineOp = -1;
    int Visibility = 0;
    int Visibility1 = 0;
};

// The group-box caption.
class TDataSkinBoxLabel : public TDataSkinObject {
    PLATFORM_CLASS(TDataSkinBoxLabel, TDataSkinObject)
public:
    explicit TDataSkinBoxLabel(const AnsiString& name);
    int BackgroundLeftShift = 0;
    int BackgroundRightShift = 0;
    int BackgroundAlignment = 0;
};

// The skin's colour slots, in order.
enum TShemeColor {
    csText,
    csTitleTextActive,
    csTitleTextNoActive,
    csButtonFace,
    csButtonText,
    csButtonHilight,
    csButtonlight,
    csButtonShadow,
    csButtonDkshadow,
    csSelectText,
    csSelectBg,
    csHilightText,
    csHilight,
    csMenuBar,
    csMenuBarText,
    csMenuText,
    csMenubg,
    csCaption,
    csScrollbar,
    csTextDisable,
};
constexpr int ShemeColorCount = csTextDisable + 1;
using TShemeColors = std::array<TColor, ShemeColorCount>;

// Where the loader reads a slot: its key in the "Colours" section and the
// platform colour used when the key is missing or empty. Key is nullptr for
// a slot the skin does not give (csSelectText, csSelectBg, csTextDisable,
// and csCaption, which is computed). csMenuBar's default is the csButtonFace
// colour just read, not the one listed.
struct TShemeColorSource {
    const char* Key;
    TColor Default;
};
extern const std::array<TShemeColorSource, ShemeColorCount> ShemeColorSources;

// The elements and colours of one loaded skin. An element slot is empty
// when the skin lacks that element: every user tests the slot first. Title,
// Buttons and the four borders always exist.
class TSkinElements {
public:
    TSkinElements();
    ~TSkinElements();
    TSkinElements(const TSkinElements&) = delete;
    TSkinElements& operator=(const TSkinElements&) = delete;

    std::unique_ptr<TDataSkinTitle> Title;
    std::vector<std::unique_ptr<TDataSkinSysButton>> SysButtons;
    std::unique_ptr<TDataSkinButton> Buttons;
    std::unique_ptr<TDataSkinBorder> Tabs;
    std::unique_ptr<TDataSkinBorder> UpDownHorz;
    std::unique_ptr<TDataSkinBorder> UpDownVert;
    std::unique_ptr<TDataSkinObject> SunkEdge;
    std::unique_ptr<TDataSkinObject> ExtraImages;
    std::unique_ptr<TDataSkinBorder> ComboButton;
    std::unique_ptr<TDataSkinObject> ComboxArrow;
    std::unique_ptr<TDataSkinObject> GroupBoxEdge;
    std::unique_ptr<TDataSkinObject> Toolbar;
    std::unique_ptr<TDataSkinObject> ToolBars;
    std::unique_ptr<TDataSkinBorder> Progress;
    std::unique_ptr<TDataSkinObject> ProgressChunk;
    std::unique_ptr<TDataSkinBoxLabel> GroupBox;
    std::unique_ptr<TDataSkinObject> StatusBarEdges;
    std::unique_ptr<TDataSkinObject> TabPane;
    std::unique_ptr<TDataSkinObject> Headerbar;
    std::unique_ptr<TDataSkinObject> MenuBar;
    std::unique_ptr<TDataSkinObject> MenuItem;
    std::unique_ptr<TDataSkinObject> MenuBackground;
    std::unique_ptr<TDataSkinObject> Scrollbar;
    std::unique_ptr<TDataSkinObject> HorzScroll;
    std::unique_ptr<TDataSkinObject> VertScroll;
    std::unique_ptr<TDataSkinObject> HorzScrollThumb;
    std::unique_ptr<TDataSkinObject> VertScrollThumb;
    std::unique_ptr<TDataSkinObject> TrackThumbHorz;
    std::unique_ptr<TDataSkinObject> TrackThumbVert;
    std::unique_ptr<TDataSkinObject> Track;
    std::unique_ptr<TDataSkinObject> TrackVert;
    std::unique_ptr<TDataSkinObject> TrackThumbLeft;
    std::unique_ptr<TDataSkinObject> TrackThumbRight;
    std::unique_ptr<TDataSkinObject> TrackThumbUp;
    std::unique_ptr<TDataSkinObject> TrackThumbDown;
    // No skin fills it: always empty.
    std::unique_ptr<TDataSkinObject> MinCaption;
    std::unique_ptr<TDataSkinBorder> BorderLeft;
    std::unique_ptr<TDataSkinBorder> BorderRight;
    std::unique_ptr<TDataSkinBorder> BorderTop;
    std::unique_ptr<TDataSkinBorder> BorderBottom;

    // Until a skin is loaded every slot holds its platform colour.
    TShemeColors Colors;
    // Whether the skin itself gave each colour.
    std::array<bool, ShemeColorCount> ColorGiven{};
    // Keys "Color0" to "Color9" of section "Customcolors"; white when missing.
    std::array<TColor, 10> CustomColors;
    // Key "color" of every section whose name begins "Colour" (not
    // "Colours" itself), in file order.
    std::vector<TColor> SectionColors;
};
