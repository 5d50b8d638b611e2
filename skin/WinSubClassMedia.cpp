#include "WinSubClassMedia.h"

#include <windowsx.h>

#include "TypInfo.h"
#include "WinSkinData.h"
#include "WinSkinForm.h"

namespace {

// The colour the button pictures leave see-through.
constexpr TColor PictureKey = 0x008080;

constexpr const char* ButtonNames[MediaButtonKinds] = {"MPPLAY", "MPPAUSE", "MPSTOP",   "MPNEXT", "MPPREV",
                                                       "MPSTEP", "MPBACK",  "MPRECORD", "MPEJECT"};
constexpr const char* KindNames[MediaButtonKinds] = {"btPlay", "btPause", "btStop",   "btNext", "btPrev",
                                                     "btStep", "btBack",  "btRecord", "btEject"};
constexpr const char* StateNames[3] = {"EN", "DI", "CL"};

// A set property as text ("[btPlay,btStop]"); empty when the object has none.
AnsiString SetPropertyText(TObject* object, const char* name)
{
    return object && IsPublishedProp(object, name) ? GetSetProp(object, name) : AnsiString();
}

}  // namespace

int FindMediaButton(const std::array<bool, MediaButtonKinds>& visible, int buttonWidth, int x)
{
    if (buttonWidth <= 0)
        return NoMediaButton;
    int left = 0;
    for (int kind = 0; kind < MediaButtonKinds; ++kind) {
        if (!visible[static_cast<std::size_t>(kind)])
            continue;
        if (x >= left && x < left + buttonWidth)
            return kind;
        left += buttonWidth;
    }
    return NoMediaButton;
}

// ---- TWMediaPlayer -------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TWMediaPlayer, TPanel)

TWMediaPlayer::TWMediaPlayer(TComponent* owner) : TSkinOwnedWindow<TPanel>(owner) { LoadBitmaps(); }

TWMediaPlayer::~TWMediaPlayer() = default;

void TWMediaPlayer::LoadBitmaps()
{
    const HINSTANCE module = GetModuleHandleW(nullptr);
    for (int kind = 0; kind < MediaButtonKinds; ++kind) {
        for (int state = 0; state < 3; ++state) {
            auto picture = std::make_unique<TBitmap>();
            const AnsiString name = Format("%s_%s", StateNames[state], ButtonNames[kind]);
            if (HBITMAP handle = LoadBitmapA(module, name.c_str()))
                picture->SetHandle(handle);
            buttons_[static_cast<std::size_t>(kind)].Pictures[static_cast<std::size_t>(state)] = std::move(picture);
        }
    }
}

void TWMediaPlayer::Attach(TSkinControl* skin, TSkinData* data, TWinControl* player)
{
    player_ = player;
    skin_ = skin;
    skinData_ = data;
    SetTag(data->DisableTag());
    SetPosition(player);
    SetParent(player->Parent());
}

void TWMediaPlayer::SetPosition(TWinControl* player)
{
    SetBounds(player->Left(), player->Top(), player->Width(), player->Height());
}

void TWMediaPlayer::ReadButtons()
{
    const AnsiString visible = SetPropertyText(player_, "VisibleButtons");
    const AnsiString enabled = SetPropertyText(player_, "EnabledButtons");
    const AnsiString coloured = SetPropertyText(player_, "ColoredButtons");
    visibleCount_ = 0;
    for (int kind = 0; kind < MediaButtonKinds; ++kind) {
        TButtonEntry& entry = buttons_[static_cast<std::size_t>(kind)];
        entry.Visible = visible.Pos(KindNames[kind]) > 0;
        entry.Enabled = enabled.Pos(KindNames[kind]) > 0;
        entry.Coloured = coloured.Pos(KindNames[kind]) > 0;
        visibleCount_ += entry.Visible;
    }
}

void TWMediaPlayer::Paint()
{
    // Its skin and perhaps its player are gone.
    if (Released())
        return;
    ReadButtons();
    const TRect client = ClientRect();
    HDC target = Canvas()->Handle();
    const TColor background = skinData_->Colors[csButtonFace];
    if (visibleCount_ == 0) {
        FillColor(target, client, background);
        return;
    }
    buttonWidth_ = client.Width() / visibleCount_;
    TBitmap buffer;
    buffer.SetSize(client.Width(), client.Height());
    HDC dc = buffer.Canvas()->Handle();
    FillColor(dc, client, background);
    int left = 0;
    for (int kind = 0; kind < MediaButtonKinds; ++kind) {
        if (!buttons_[static_cast<std::size_t>(kind)].Visible)
            continue;
        DrawButton(dc, kind, TRect(left, 0, left + buttonWidth_, client.Height()));
        left += buttonWidth_;
    }
    BitBlt(target, 0, 0, client.Width(), client.Height(), dc, 0, 0, SRCCOPY);
}

void TWMediaPlayer::DrawButton(HDC dc, int kind, const TRect& r)
{
    const TButtonEntry& entry = buttons_[static_cast<std::size_t>(kind)];
    const TPictureState state = !entry.Enabled ? psDisabled : entry.Coloured ? psColoured : psEnabled;
    int frame = 1;
    if (mouseDown_ && kind == downButton_)
        frame = 2;
    if (!entry.Enabled)
        frame = 3;
    const TDataSkinButton* element = skinData_->Buttons.get();
    if (element && !element->Map->Empty())
        DrawRect2(dc, r, element->Map.get(), ElementMargins(*element), frame, element->Frame, element->Trans == 1,
                  element->Tile != 0);
    TBitmap* picture = entry.Pictures[state].get();
    if (picture->Empty())
        return;
    const int shift = frame == 2 ? 1 : 0;
    const int x = r.Left + (r.Width() - picture->Width()) / 2 + shift;
    const int y = r.Top + (r.Height() - picture->Height()) / 2 + shift;
    DrawTranmap(dc, TRect(x, y, x + picture->Width(), y + picture->Height()), picture, PictureKey);
}

void TWMediaPlayer::FindButton(int x, int y)
{
    hitButton_ = NoMediaButton;
    if (y < 0 || y >= ClientHeight())
        return;
    std::array<bool, MediaButtonKinds> visible{};
    for (int kind = 0; kind < MediaButtonKinds; ++kind)
        visible[static_cast<std::size_t>(kind)] = buttons_[static_cast<std::size_t>(kind)].Visible;
    hitButton_ = FindMediaButton(visible, buttonWidth_, x);
}

void TWMediaPlayer::WMLButtonDown(TMessage& message)
{
    mouseDown_ = true;
    TPanel::Dispatch(message);
    // The player runs the program's OnMouseDown, which may free the skin.
    if (player_ && !skin_->CallOut([&] { player_->Perform(message.Msg, message.WParam, message.LParam); }))
        return;
    // A loop of the program's there (a modal box) let the panel see the
    // release: the press is over, and the panel takes no capture.
    if (!mouseDown_)
        return;
    // The player took the mouse; the panel keeps it, so that a release
    // anywhere lets the pressed button up again.
    SetCapture(Handle());
    capturing_ = GetCapture() == Handle();
    FindButton(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
    downButton_ = hitButton_;
    Repaint();
}

void TWMediaPlayer::WMLButtonUp(TMessage& message)
{
    // Only the release of a press the panel saw is the player's: after a
    // press that ended otherwise, the player still holds its pressed
    // button and would take any release over it for a click.
    const bool pressed = mouseDown_;
    mouseDown_ = false;
    if (pressed && GetCapture() == Handle())
        ReleaseCapture();
    TPanel::Dispatch(message);
    FindButton(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
    // The player runs the program's OnClick, which may free the skin.
    if (pressed && hitButton_ == downButton_ && player_ &&
        !skin_->CallOut([&] { player_->Perform(message.Msg, message.WParam, message.LParam); }))
        return;
    downButton_ = NoMediaButton;
    Repaint();
}

void TWMediaPlayer::WMCaptureChanged(const TMessage& message)
{
    if (!capturing_ || reinterpret_cast<HWND>(message.LParam) == Handle())
        return;
    capturing_ = false;
    if (!mouseDown_)
        return;
    mouseDown_ = false;
    downButton_ = NoMediaButton;
    Repaint();
}

void TWMediaPlayer::PassKeyToPlayer(TMessage& message)
{
    // The panel covers the player, so a key the panel gets is the player's
    // (its OnKeyDown and OnKeyUp, which may free the skin; the panel does
    // nothing after it).
    if (player_)
        (void)skin_->CallOut([&] { message.Result = player_->Perform(message.Msg, message.WParam, message.LParam); });
}

void TWMediaPlayer::OwnWndProc(TMessage& message)
{
    // The class library lets the capture go as a release comes in, before
    // the panel hears of the release: that is the press ending, not the
    // capture taken away.
    if (message.Msg == WM_LBUTTONUP)
        capturing_ = false;
    TSkinOwnedWindow<TPanel>::OwnWndProc(message);
}

void TWMediaPlayer::Dispatch(TMessage& message)
{
    if (Released()) {
        TPanel::Dispatch(message);
        return;
    }
    switch (message.Msg) {
    case WM_LBUTTONDOWN:
        WMLButtonDown(message);
        break;
    case WM_LBUTTONUP:
        WMLButtonUp(message);
        break;
    case WM_CAPTURECHANGED:
        WMCaptureChanged(message);
        TPanel::Dispatch(message);
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        PassKeyToPlayer(message);
        break;
    default:
        TPanel::Dispatch(message);
        break;
    }
}

// ---- TSkinMP ---------------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinMP, TSkinControl)

TSkinMP::~TSkinMP() { TWMediaPlayer::Free(panel_); }

void TSkinMP::Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor)
{
    if (Initialized())
        return;
    inherited::Init(skinForm, data, canvas, useSkinColor);
    auto* player = dynamic_cast<TWinControl*>(control_);
    if (!player)
        return;
    TWMediaPlayer* panel = new TWMediaPlayer(nullptr);
    panel_ = panel;
    panel->FreeNotification(this);
    // Making the panel's window calls out too; a program that unskins
    // meanwhile has the panel freed once it is set up.
    const TWMediaPlayer::THold hold = panel->Hold();
    panel->Attach(this, data, player);
    if (hold.Released())
        return;
    panel->SetVisible(player->Visible());
    if (!hold.Released())
        panel->BringToFront();
}

void TSkinMP::Unsubclass()
{
    inherited::Unsubclass();
    if (State() != 6) {
        TWMediaPlayer::Free(panel_);
        panel_ = nullptr;
        return;
    }
    // Only the player's window went (it moved to another parent, or a
    // setter makes it anew): the panel, kept until the skin goes, no longer
    // covers the player's old place.
    if (panel_ && ControlAlive())
        panel_->SetVisible(false);
}

void TSkinMP::ActiveChanged()
{
    if (!panel_)
        return;
    if (StandsAside() || !control_->Visible()) {
        panel_->SetVisible(false);
        return;
    }
    panel_->SetPosition(static_cast<TWinControl*>(control_));
    if (panel_ && !StandsAside())
        panel_->SetVisible(true);
}

void TSkinMP::Notification(TComponent* component, TOperation operation)
{
    inherited::Notification(component, operation);
    if (operation == opRemove && component == panel_)
        panel_ = nullptr;
}

void TSkinMP::AfterProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_WINDOWPOSCHANGED:
        if (panel_)
            panel_->SetPosition(static_cast<TWinControl*>(control_));
        break;
    case CM_VISIBLECHANGED:
        if (panel_)
            panel_->SetVisible(control_->Visible());
        break;
    default:
        inherited::AfterProc(message);
        break;
    }
}
