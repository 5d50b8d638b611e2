// The control skins' unit: putting a method in front of a window's
// procedure and taking it out again, the base of every control skin, and
// the push-button skin. A window procedure is a boundary: the thunk shows
// an exception the method raises instead of passing it on into the system.
//
// Threads: the thread that owns the window.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "Controls.h"
#include "LifeMark.h"

struct _IMAGELIST;
using HIMAGELIST = _IMAGELIST*;

class TSubclassLink {
public:
    // The window's procedure becomes a thunk that calls target; the wide
    // or the ANSI window-long calls are chosen once, by IsWindowUnicode.
    TSubclassLink(HWND window, TWndMethod target);
    TSubclassLink(const TSubclassLink&) = delete;
    TSubclassLink& operator=(const TSubclassLink&) = delete;

    WNDPROC OldProc() const { return old_; }
    WNDPROC OwnProc() const { return instance_; }
    bool Unicode() const { return unicode_; }
    // The previous procedure with the message.
    LRESULT CallOld(const TMessage& message) const;

    // Puts the previous procedure back when ours is still the window's and
    // frees the link. When another procedure was put over ours in the
    // meantime, ours cannot leave the chain: the link stays, passes every
    // message on, and frees itself when the window is gone.
    static void Release(TSubclassLink* link);

private:
    ~TSubclassLink();
    void Proc(TMessage& message);

    HWND window_;
    TWndMethod target_;
    bool unicode_;
    WNDPROC instance_;
    WNDPROC old_ = nullptr;
};

// Stands in a class-library control's WindowProc chain for a skin (a
// control skin, a form skin). Owned by the control, so that a
// pass-through left behind goes with it.
class TWindowProcLink : public TComponent {
public:
    TWindowProcLink(TControl* control, TWndMethod target);

    void CallOld(TMessage& message) const { old_(message); }

    // Puts the previous WindowProc back when ours is still the control's
    // and frees the link; otherwise (the program hooked the control after
    // the skin) the link stays in the chain and passes every message on to
    // what it saved, which is never empty.
    static void Release(TWindowProcLink* link);

private:
    TWndMethod Own() { return TWndMethod(this, &TWindowProcLink::Proc); }
    void Proc(TMessage& message);

    TControl* control_;
    TWndMethod target_;
    TWndMethod old_;
};

// When an object that a call out inside one of its own messages may free
// is freed: at once when none of its messages is being handled, else when
// the outermost of them returns. Once its end has begun the object is never
// freed again, though its own end (a window of it destroyed) sends it more
// messages.
class TOutermostFree {
public:
    // One of the object's messages begins.
    void Enter() { ++depth_; }
    // It returns: true when the caller deletes the object now.
    [[nodiscard]] bool Leave()
    {
        if (--depth_ != 0 || !requested_)
            return false;
        depth_ = 1;
        return true;
    }
    // A free is asked for: true when the caller deletes the object now,
    // false when it waits for its outermost message.
    [[nodiscard]] bool Request()
    {
        requested_ = true;
        if (depth_ != 0)
            return false;
        depth_ = 1;
        return true;
    }
    // A free was asked for: the object is ending and touches nothing more.
    bool Requested() const { return requested_; }

    // Holds the object for a call into it that is not one of its messages
    // (setting it up calls out too): a free meanwhile waits, and the object
    // goes when the hold ends.
    template <class Object>
    class THold {
    public:
        THold(Object* object, TOutermostFree& end) : object_(object), end_(end) { end_.Enter(); }
        ~THold()
        {
            if (end_.Leave())
                delete object_;
        }
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;
        bool Released() const { return end_.Requested(); }

    private:
        Object* object_;
        TOutermostFree& end_;
    };

private:
    int depth_ = 0;
    bool requested_ = false;
};

// A window of a skin's own (a panel or a bar laid over the control, a
// button inside it) that the skin frees with itself, perhaps from inside
// one of the window's own messages (a call out made there freed the skin).
// It is then only hidden and taken from its owner, and freed when the
// outermost of its messages returns; until then Released() tells its
// methods to touch nothing of the skin.
template <class Base>
class TSkinOwnedWindow : public Base {
public:
    using Base::Base;

    static void Free(TSkinOwnedWindow* window)
    {
        if (!window)
            return;
        if (window->end_.Request()) {
            delete window;
            return;
        }
        // The end of its owner (the skin) must not free it meanwhile.
        if (TComponent* owner = window->Owner())
            owner->RemoveComponent(window);
        window->SetVisible(false);
    }
    bool Released() const { return end_.Requested(); }
    using THold = TOutermostFree::THold<TSkinOwnedWindow>;
    // Held while its skin sets it up.
    THold Hold() { return THold(this, end_); }

    void WndProc(TMessage& message) final
    {
        end_.Enter();
        OwnWndProc(message);
        if (!end_.Leave())
            return;
        // The class library still reads the object after the window's last
        // message: freed once it is done with it.
        if (message.Msg == WM_NCDESTROY)
            freeWhenWindowEnds_ = true;
        else
            delete this;
    }

protected:
    void WindowEnded() override
    {
        if (freeWhenWindowEnds_)
            delete this;
    }
    // The window's handling of a message, inside which it may be released.
    virtual void OwnWndProc(TMessage& message) { Base::WndProc(message); }

private:
    TOutermostFree end_;
    bool freeWhenWindowEnds_ = false;
};

// ---- control skins ---------------------------------------------------------------------
//
// A control skin sits in the message stream of one control: in front of a
// class-library control's WindowProc (Init) or of a bare window's procedure
// (Inithwnd). The derived class acts before the control's own procedure
// (BeforeProc: false ends the message there) and after it (AfterProc), and
// paints the control from the current skin data.
//
// Message CN_SkinEnable switches a skin off (wParam <= 0) and on again; an
// inactive skin only passes messages on. Undoing happens when the skin
// object is destroyed; when somebody put their own procedure over ours in
// the meantime, a pass-through stays in the chain instead.

class TSkinData;
class TDataSkinObject;
class TBitmap;
class TWinSkinFormBase;

// The window's text, wide.
std::wstring GetWindowTextEx(HWND window);
// Whether the window is a pop-up: its parent is the desktop, or it has
// WS_POPUP.
bool IsPopupWindow(HWND window);
// The text with the first occurrence of old replaced.
std::wstring StringReplaceW(const std::wstring& text, const std::wstring& old, const std::wstring& replacement);
// Published properties read by name; the defaults when the object is nil
// or has no such property: "" (an enumeration's or Boolean's identifier),
// an empty text, nullptr.
AnsiString GetEnumProperty(TObject* object, const AnsiString& name);
std::wstring GetStringProp(TObject* object, const AnsiString& name);
// An integer property's value; -1 when missing or not an integer.
int GetIntProperty(TObject* object, const AnsiString& name);
TObject* GetObjProp(TObject* object, const AnsiString& name, const TClassInfo* minClass);
// Sets an enumeration, integer or text property from its text; other
// kinds and missing properties are left alone.
void SetProperty(TObject* object, const AnsiString& name, const AnsiString& value);
void FillColor(HDC dc, const TRect& r, TColor colour);
// Whether the element is there with a picture that is not empty.
bool HasMap(const TDataSkinObject* element);
// The colour a caption is drawn in on the skin's faces: the control's own
// font colour when it was given one, the skin's text colour when the font
// keeps the system's default text colour (which a dark skin's faces would
// swallow).
TColor ControlTextColour(TColor fontColour, TColor skinColour);
// A font shows another colour for the life of the object and then its own
// again, without telling anyone: a control paints once in the skin's
// colour while the program's font stays as it set it and the controls
// that share it keep theirs.
class TQuietFontColour {
public:
    TQuietFontColour(TFont* font, TColor shown);
    ~TQuietFontColour();
    TQuietFontColour(const TQuietFontColour&) = delete;
    TQuietFontColour& operator=(const TQuietFontColour&) = delete;

private:
    TFont* font_;
    TColor own_;
    TNotifyEvent listener_;
};
// An element's fixed edges as the painters take them: Left, Top, Right and
// Bottom widths.
TRect ElementMargins(const TDataSkinObject& element);
// Where a caption measured width x height goes in r: centred vertically
// and lifted by lift pixels; centred across, or over r's whole width for
// the alignment to place it.
TRect CaptionBox(const TRect& r, int width, int height, bool centred, int lift);
// Where an image and a caption side by side begin in a width: 3 from the
// left (alignment 0), centred (1), or ending 2 from the right (2); never
// less than 2, else 1.
int ImgCaptionOffset(int width, int imageWidth, int textWidth, int alignment);

// A font selected into a DC for the life of the object; nullptr keeps the
// DC's.
struct SelectedFont {
    SelectedFont(HDC d, HFONT font) : dc(d), old(font ? SelectObject(d, font) : nullptr) {}
    ~SelectedFont()
    {
        if (old)
            SelectObject(dc, old);
    }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;
    HDC dc;
    HGDIOBJ old;
};

// Nine-sliced pictures as a control skin last drew them: a control paints
// the same few frames at the same sizes again and again, and slicing a
// picture costs more than drawing it. A few per control; a new load of the
// skin data makes them all out of date, and so does Forget (for pictures
// made from the skin's own copies of the elements' pictures).
class TSlicedPictures {
public:
    // GetHMap's picture (side by side frames) of the source at the size,
    // made or found.
    TBitmap* Get(const TSkinData& data, TBitmap* source, const TRect& margins, int frame, int frames, bool tile,
                 int width, int height);
    void Forget() { entries_.clear(); }

private:
    struct Entry {
        const TBitmap* source;
        TRect margins;
        int frame, frames;
        bool tile;
        int width, height;
        std::unique_ptr<TBitmap> picture;
    };
    static constexpr std::size_t kKept = 8;
    std::vector<Entry> entries_;
    const TSkinData* data_ = nullptr;
    unsigned generation_ = 0;
};

class TSkinControl : public TComponent {
    PLATFORM_CLASS(TSkinControl, TComponent)
public:
    // Bit 0 of MouseState: the mouse is over the control; bit 1: pressed.
    static constexpr unsigned char msHot = 1;
    static constexpr unsigned char msPressed = 2;

    // owner: the skinned control, which then destroys the skin with
    // itself; nullptr for a bare window.
    explicit TSkinControl(TComponent* owner);
    ~TSkinControl() override;
    // How the engine frees a skin. While one of the skin's messages is
    // being handled (a call out of it reached a program that unskinned),
    // the skin is only switched off and taken out of its form skin's list,
    // and freed when the outermost of its messages returns: what the skin
    // still reads meanwhile (its control's caption, font or items, each a
    // message through the program's hooks too) is its own, and its
    // CallOut answers that it is gone, so it returns at once.
    static void Free(TSkinControl* skin);
    // Holds a skin while the engine attaches it (Init and its kin call out
    // too: a colour lent, a caption read, through the program's hooks), so
    // that a free meanwhile waits as it does during the skin's messages;
    // the skin goes when the hold ends, and Released() tells the attacher.
    using THold = TOutermostFree::THold<TSkinControl>;
    THold Hold() { return THold(this, end_); }

    // Attaches to the owner control (a TWinControl); a second call does
    // nothing. With useSkinColor the control's Color follows the skin's
    // background while skinned.
    virtual void Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor);
    // Attaches to a bare window; nothing when the window is already gone.
    virtual void Inithwnd(HWND window, TSkinData* data, TCanvas* canvas, TWinSkinFormBase* skinForm);
    // Attaches to the owner, a window-less control (it paints on its
    // parent); a second call does nothing.
    virtual void InitGraphicControl(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas);
    // Switches skinning off (the hook stays and passes everything on) and
    // gives the control its colour back, also when only the control's
    // window goes (a property setter re-creates it): its next skin must
    // find the program's colour.
    virtual void Unsubclass();
    virtual void SkinChange();
    // Whether the skin holds the picture this class paints the control
    // from (true for a class that needs none). Without it the skin stands
    // aside: the control's messages go straight to the control, which
    // paints itself, and the skin only hears of its window's end and
    // re-creation. A skin that lacks a picture never leaves a control
    // blank, and takes it over again when a reload brings the picture.
    virtual bool HasPicture() const { return true; }
    // Whether the skin stands aside: switched off (by the program with
    // CN_SkinEnable, by Unsubclass, or as its free waits) or without its
    // picture. Windows of a skin's own laid over or into the control (drawn
    // bars, the picker's arrow, the media panel) show only while it does
    // not, since a skin standing aside follows nothing of its control.
    bool StandsAside() const { return !active_ || end_.Requested() || !HasPicture(); }
    // Switches the skin off or on, as CN_SkinEnable does; a skin whose free
    // waits stays off.
    void SetActive(bool on);
    // Paints the whole window into dc, or into its window DC for nullptr.
    virtual void PaintControl(HDC dc);
    // Repaints now.
    void Invalidate();
    void MouseLeave();

    HWND Handle() const { return handle_; }
    TControl* Control() const { return control_; }
    TSkinData* SkinData() const { return skinData_; }
    // The integer Color of the control's parent; defaultColor without a
    // control, a parent or such a property.
    TColor GetParentColor(TColor defaultColor) const;
    bool Active() const { return active_; }
    bool Initialized() const { return initialized_; }
    // 0 created, 1 installed, 6 the window received WM_NCDESTROY.
    int State() const { return state_; }
    unsigned char MouseState() const { return mouseState_; }
    bool UseSkinColor() const { return useSkinColor_; }
    // A call out of the skin or of a window of its own (see TLifeMark):
    // false when it freed the skin.
    template <class Call>
    [[nodiscard]] bool CallOut(Call&& call)
    {
        return lifeMark_.CallOut(call) && !end_.Requested();
    }
    int Kind = 0;

protected:
    virtual bool BeforeProc(TMessage& message);
    virtual void AfterProc(TMessage& message);
    virtual void DrawControl(HDC dc, const TRect& r);
    // The program switched the skin off or on (CN_SkinEnable): windows of
    // the skin's own hide, or are placed over the control as it is now, and
    // the skins it made for parts of its control (a list's bars, a spin, a
    // header) are switched along (SwitchAlong).
    virtual void ActiveChanged() {}
    void SwitchAlong(TSkinControl* part) const
    {
        if (part)
            part->SetActive(active_ && !end_.Requested());
    }
    // The control's own procedure, through the guard: false when it freed
    // the skin.
    [[nodiscard]] bool Default(TMessage& message);

    void WMPaint(TMessage& message);
    // For a control whose own painting shows through the skin: the
    // control paints into the DC of the skin's BeginPaint and the skin
    // goes over it before EndPaint. The screen can still show the control's
    // drawing before the skin's: Wine shows a window's drawing at EndPaint
    // and also after any drawing call once 50 ms have passed since the
    // drawing began.
    void WMPaintUnder(TMessage& message);
    // For a control whose own look the skin covers in part: the control
    // paints into a picture of the whole window, the skin goes over it
    // there, and the picture goes onto the window in one copy (the
    // control's child windows keep their pixels), so that no picture of
    // the screen ever shows the control's own look. A DC given with the
    // message is painted into as by WMPaintUnder.
    void WMPaintOffscreen(TMessage& message);
    void FillBG(HDC dc, const TRect& r);
    // The parent's picture under the control (a bare window: its parent's
    // Color, else the skin's background) on the WParam DC; Result 1.
    void WMERASEBKGND(TMessage& message);
    // flags with DT_RTLREADING when the control reads right to left.
    UINT CheckBiDi(UINT flags) const;
    // A caption in r, centred vertically and lifted a pixel: centred across
    // for DT_CENTER, else over r's width with the alignment (DT_LEFT,
    // DT_RIGHT); a disabled one in clBtnShadow, else in the DC's colour; in
    // the DC's font without bold, italic, underline or strike-out.
    void DrawCaption(HDC dc, const TRect& r, const std::wstring& text, bool enabled, UINT alignment);
    // The colour of a disabled caption on the skin's face: the system's
    // shadow colour, or the skin's text colour softened toward the face
    // where the shadow cannot be read there.
    TColor DisabledTextColour() const;
    // Whether the control shows its parent's picture as its background:
    // Tag 5555 or the skin's xoTransparent.
    bool ParentBackground(const TControl* control) const;
    // Frame frame (from 1) of frames of the element, nine-sliced over r.
    void DrawSkinMap(HDC dc, const TRect& r, const TDataSkinObject* element, int frame, int frames);
    // DrawRect2 (side by side frames) through the skin's sliced pictures.
    void DrawSliced(HDC dc, const TRect& r, TBitmap* source, const TRect& margins, int frame, int frames, bool trans,
                    bool tile);
    LONG_PTR GetWindowLongEx(int index) const;
    // How much wider and taller the window is than its client area: its
    // non-client frame and bars together.
    TPoint NonClientSize() const;
    // Image index of the list (-1: none) and the caption side by side in
    // r: alignment 0 from the left, 1 centred, 2 to the right, with the
    // DrawText flags; a disabled control's caption in clBtnShadow, else in
    // the DC's text colour; in the DC's font without bold, italic,
    // underline or strike-out.
    void DrawImgCaption(HDC dc, const TRect& r, HIMAGELIST images, int index, const std::wstring& text,
                        int alignment, UINT flags = DT_WORDBREAK | DT_EXPANDTABS | DT_END_ELLIPSIS);
    // Puts the skin in front of the control's WindowProc, and takes it out
    // again (while ours is still the current one; else a pass-through
    // stays).
    void HookWindowProc(TControl* control);
    void UnhookWindowProc();
    // The control is window-less: it paints on its parent.
    bool graphic_ = false;

    TSkinData* skinData_ = nullptr;
    TCanvas* canvas_ = nullptr;
    TWinSkinFormBase* skinForm_ = nullptr;
    TControl* control_ = nullptr;
    HWND handle_ = nullptr;
    unsigned char mouseState_ = 0;
    bool drawEnabled_ = false;
    bool drawFocused_ = false;
    std::wstring caption_;
    TRect windowRect_;
    bool initialized_ = false;
    bool useSkinColor_ = false;
    TColor savedColor_ = clBtnFace;
    bool colourLent_ = false;
    int state_ = 0;
    TSlicedPictures slicedPictures_;
    // Watched by every call out of the skin.
    TLifeMark lifeMark_;

    // Whether the control is not being destroyed: only then has it a
    // colour to get back (a window of it re-created keeps the control).
    bool ControlAlive() const;
    // With UseSkinColor the control shows the skin's face from attaching
    // until the skin lets go, and its own colour again after, however the
    // skin was switched meanwhile: every skin lends and gives back through
    // these two, and only a lent colour follows a skin change.
    void LendColour();
    void GiveColourBack();

    // True for a skin whose hot look follows the class library's enter and
    // leave reports; the control then reports them while the skin is hooked.
    virtual bool FollowsMouse() const { return false; }

private:
    void NewWndProc(TMessage& message);
    void HandleMessage(TMessage& message);
    // Once the control's window is made anew, asks the form skin for a
    // fresh skin on it (CN_SkinRecreate with the old window).
    void AskForFreshSkin();

    // Freed by Free once none of its messages is being handled.
    TOutermostFree end_;

    bool active_ = true;
    bool unicodeWindow_ = false;
    bool listensToMouse_ = false;
    TWindowProcLink* windowProcLink_ = nullptr;
    TSubclassLink* windowLink_ = nullptr;
};

// Attaches a skin through attach (its Init, Inithwnd or kin), held
// meanwhile: attaching calls out too (a colour lent, a caption read, a
// window of its own made, each reaching the program's hooks), and a free
// asked for meanwhile waits for the attaching to end. Every skin is
// attached so, those a skin makes for parts of its control as well. The
// skin; nullptr when it went once attached.
template <class Skin, class Attach>
Skin* AttachHeld(Skin* skin, Attach&& attach)
{
    const TSkinControl::THold hold = skin->Hold();
    attach();
    return hold.Released() ? nullptr : skin;
}

// Push buttons (class-library buttons and bare "button" windows) from the
// skin's Buttons element: frame 1 normal, 2 pressed, 3 disabled, 4 hot, 5
// focused or default. The skin keeps the pressed look itself (the
// control's procedure never sees the left button go down) and paints into
// an off-screen bitmap copied to the control in one blit.
class TSkinButton : public TSkinControl {
    PLATFORM_CLASS(TSkinButton, TSkinControl)
public:
    explicit TSkinButton(TComponent* owner);
    ~TSkinButton() override;

    void Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor) override;
    // The Buttons picture.
    bool HasPicture() const override;

protected:
    bool BeforeProc(TMessage& message) override;
    void AfterProc(TMessage& message) override;
    void DrawControl(HDC dc, const TRect& r) override;
    // The caption, "||" as a line break, in r with the alignment flags,
    // and the focus rectangle around it.
    void DrawBtnText(HDC dc, const TRect& r, const std::wstring& text, UINT alignment);
    // What goes on the frame in the off-screen bitmap: the caption, with
    // the caption's font and colour selected.
    virtual void DrawFace(HDC buffer, const TRect& area, int frame);
    void DrawFocusBox(HDC dc, RECT box);
    // The Space key holds the button down (WM_KEYDOWN, WM_KEYUP); false for
    // other keys.
    bool TrackSpaceKey(const TMessage& message);
    // Reads focus, enabled, Default and caption; the frame of that state.
    virtual int ReadState();
    // Whether the Buttons picture is drawn in that frame (else only the
    // background).
    virtual bool ShowsFrame(int) const { return true; }
    // The off-screen bitmap at the area's size with the background and the
    // frame of the Buttons picture; its DC.
    HDC PaintFrame(const TRect& area, int frame);
    // The caption's font (nullptr: keep the DC's) and text colour.
    HFONT CaptionFont(int frame, TColor& colour) const;
    // Whether the skin's normal text colour is used in that frame.
    virtual bool NormalColourIn(int) const { return true; }

    std::unique_ptr<TBitmap> buffer_;
    // The background is the parent's picture instead of the skin's colour.
    bool transparent_ = false;

private:
    void DoMouseDown(const TMessage& message);
};

// Where a button's glyph and caption go in a client area of client.X x
// client.Y, with a glyph and a caption of the given sizes (0 x 0 for none):
// top-left corners relative to the client's, and the caption's DrawText
// alignment. Margin -1 (or centred) centres the pair; Spacing -1 shares the
// free room out.
struct TGlyphLayout {
    TPoint Glyph;
    TPoint Text;
    UINT TextFlags = DT_LEFT;
    // The gap between glyph and caption as the rules settled it.
    int Spacing = 0;
};
TGlyphLayout LayoutGlyphCaption(const TPoint& client, const TPoint& glyph, const TPoint& caption, int layout,
                                int margin, int spacing, bool centred);

// Buttons with a picture: the glyph strip of the control's Glyph property
// (NumGlyphs pictures: up, disabled, down), or else a picture of its image
// list (Images, ImageIndex, DisabledIndex), laid out with the caption by
// Layout, Margin and Spacing, over the push-button frame.
class TSkinBitButton : public TSkinButton {
    PLATFORM_CLASS(TSkinBitButton, TSkinButton)
public:
    using TSkinButton::TSkinButton;

    // The name of a published picture property ("PngImage") drawn whole
    // instead of the glyph; empty for the glyph.
    AnsiString PicProp;

protected:
    void DrawFace(HDC buffer, const TRect& area, int frame) override;
    // Picture of the glyph strip for a frame: 1 up, 2 disabled, 3 down.
    virtual int GlyphPicture(int frame) const;
};

// Buttons that open a menu: an optional glyph, the caption and a small
// arrow pointing down, laid out as one block (glyph, Spacing, caption,
// Spacing, arrow box) by the rules of the picture buttons. Focus shows the
// hot frame; Default gives no frame of its own.
class TSkinMenuButton : public TSkinButton {
    PLATFORM_CLASS(TSkinMenuButton, TSkinButton)
public:
    using TSkinButton::TSkinButton;

protected:
    int ReadState() override;
    void DrawFace(HDC buffer, const TRect& area, int frame) override;
    bool NormalColourIn(int frame) const override { return frame == 1; }

private:
    // The drop-down arrow's colour while enabled: the system's text colour
    // where it reads on the skin's face (3:1), else the skin's text colour.
    TColor ArrowColour() const;
};

// The frame of the menu-button picture for a state; the last rule that
// applies wins: 1, 4 focused, 2 pressed or else 4 hot, 3 disabled.
int MenuButtonFrame(bool focused, bool pressed, bool hot, bool enabled);

// Window-less tool buttons (TSpeedButton): drawn on the parent, straight
// into the DC that the parent's painting hands over; flat ones show the
// Buttons picture only while hot or pressed. The control keeps its own
// mouse handling; the skin follows it.
class TSkinSpeedButton : public TSkinBitButton {
    PLATFORM_CLASS(TSkinSpeedButton, TSkinBitButton)
public:
    using TSkinBitButton::TSkinBitButton;

    // Also reads whether the button shows its parent's picture.
    void InitGraphicControl(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas) override;
    // Paints on the parent window at the control's place.
    void PaintControl(HDC dc) override;

protected:
    bool BeforeProc(TMessage& message) override;
    void AfterProc(TMessage& message) override;
    void DrawControl(HDC dc, const TRect& r) override;
    int ReadState() override;
    bool ShowsFrame(int frame) const override;
    int GlyphPicture(int frame) const override;
    bool FollowsMouse() const override { return true; }

private:
    bool painting_ = false;
};

// The frame of the push-button picture for a state; the last rule that
// applies wins: 1, 5 focused, 5 default, 2 pressed or else 4 hot, 3
// disabled.
int ButtonFrame(bool focused, bool isDefault, bool pressed, bool hot, bool enabled);
