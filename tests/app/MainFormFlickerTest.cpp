// What the screen shows while the main window, skinned with the probe skin,
// repaints and changes size: a second thread takes pictures of the screen
// while the window runs through repaints and size steps between them, and
// no picture may show a native 3-D colour on the edge of a skinned control
// or on the window's skinned frame (a control painted by the system first
// and by its skin afterwards shows its native look on screen in between).
//
// Wine puts a window's drawing on the screen only now and then, so a
// picture taken during a size step or shortly after it may still show the
// controls where they were before the step: the send box's white inside
// where its top edge now lies, for one. In such a picture a pixel that the
// window settled at the other size showed at that spot of the screen (the
// window's top left corner stays where it is) is the window's last
// picture, not a native paint, and is left out; every other picture is
// judged whole.
#include "MainFormFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ProbePixels.h"
#include "WinSkinForm.h"
#include "WinSubClass.h"
#include "WinSubClassBox.h"
#include "WinSubClassCheck.h"
#include "WinSubClassCombo.h"
#include "WinSubClassEdit.h"
#include "WinSubClassScrollCtl.h"
#include "WinSubClassTab.h"

namespace {

bool IsNative3DColour(COLORREF colour)
{
    for (int index : {COLOR_BTNFACE, COLOR_3DSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT, COLOR_3DHILIGHT})
        if (colour == GetSysColor(index))
            return true;
    return false;
}

struct TWatched {
    std::string name;
    HWND window;
};

double NowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One picture of the screen under the main window, with where the window
// and the watched controls were while it was taken, and when.
struct TShot {
    RECT area{};
    std::vector<RECT> places;
    std::vector<COLORREF> pixels;
    double fromMs = 0, toMs = 0;
    // Taken during a size step or within the screen's catch-up after it.
    bool afterStep = false;

    COLORREF At(int x, int y) const
    {
        return pixels[static_cast<std::size_t>((y - area.top) * (area.right - area.left) + (x - area.left))];
    }
};

bool PlacesOf(HWND form, const std::vector<TWatched>& watched, RECT& area, std::vector<RECT>& places)
{
    if (!GetWindowRect(form, &area))
        return false;
    places.resize(watched.size());
    for (std::size_t i = 0; i < watched.size(); ++i)
        if (!GetWindowRect(watched[i].window, &places[i]))
            return false;
    return true;
}

bool SamePlaces(const RECT& area, const std::vector<RECT>& places, const RECT& otherArea,
                const std::vector<RECT>& otherPlaces)
{
    return EqualRect(&area, &otherArea) &&
           std::equal(places.begin(), places.end(), otherPlaces.begin(), otherPlaces.end(),
                      [](const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; });
}

// The screen under the window, taken when nothing moved while it was
// taken; false otherwise.
bool TakeShot(HWND form, const std::vector<TWatched>& watched, TShot& shot)
{
    std::vector<RECT> after;
    RECT areaAfter{};
    shot.fromMs = NowMs();
    if (!PlacesOf(form, watched, shot.area, shot.places))
        return false;
    shot.pixels = ScreenPixels(shot.area);
    shot.toMs = NowMs();
    return PlacesOf(form, watched, areaAfter, after) && SamePlaces(areaAfter, after, shot.area, shot.places);
}

// The pixels on the outermost ring of a place in the shot that show a
// native colour where the settled window shows none: the same place in the
// settled picture (some skin pictures leave their corners to what lies
// below, the control's own edge). In a picture taken after a size step
// (before: the window settled at its other size) a pixel that it showed at
// the same spot of the screen is left out: the screen has not caught up
// with the step there yet.
int NativeOnRing(const TShot& shot, const RECT& r, const TShot& settled, const RECT& settledPlace,
                 const TShot* before)
{
    int native = 0;
    auto look = [&](int dx, int dy) {
        const int x = r.left + dx, y = r.top + dy;
        const int sx = settledPlace.left + dx, sy = settledPlace.top + dy;
        auto inside = [](const TShot& s, int px, int py) {
            return px >= s.area.left && px < s.area.right && py >= s.area.top && py < s.area.bottom;
        };
        const bool shownBefore = before && inside(*before, x, y) && before->At(x, y) == shot.At(x, y);
        if (inside(shot, x, y) && inside(settled, sx, sy) && IsNative3DColour(shot.At(x, y)) &&
            !IsNative3DColour(settled.At(sx, sy)) && !shownBefore)
            ++native;
    };
    const int w = r.right - r.left, h = r.bottom - r.top;
    for (int x = 0; x < w; ++x) {
        look(x, 0);
        look(x, h - 1);
    }
    for (int y = 1; y < h - 1; ++y) {
        look(0, y);
        look(w - 1, y);
    }
    return native;
}

class MainFormFlickerTest : public MainFormFixture {
protected:
    void SetUp() override
    {
        formSkin = ShowSkinned(PROBE_PACKAGE);
        ASSERT_NE(formSkin, nullptr);
        std::size_t comboBoxes = 0;
        for (TSkinControl* skin : formSkin->ControlSkins()) {
            const bool comboBox = dynamic_cast<TSkinComBox*>(skin) != nullptr;
            const bool drawnEdge = dynamic_cast<TSkinButton*>(skin) || dynamic_cast<TSkinCheckBox*>(skin) ||
                                   dynamic_cast<TSkinEdit*>(skin) || dynamic_cast<TSkinGroupBox*>(skin) ||
                                   dynamic_cast<TSkinScrollbar*>(skin) || comboBox;
            if (drawnEdge && skin->Control() && IsWindowVisible(skin->Handle())) {
                watched.push_back({skin->Control()->Name().c_str(), skin->Handle()});
                comboBoxes += comboBox;
            }
        }
        ASSERT_GE(watched.size(), 24u)
            << "the window's buttons, check boxes, group boxes, edits, combo boxes, log and send box";
        ASSERT_GE(comboBoxes, 7u) << "the port row's five and the shown page's two";
        GetWindowRect(form->Handle(), &start);
        for (int grow : {12, 0}) {
            Resize(grow);
            PumpFor(300);
            TShot shot;
            ASSERT_TRUE(SettledShot(shot)) << "the window grown by " << grow << " never showed the same twice";
            settled.push_back(std::move(shot));
        }
    }

    // The window as the screen shows it once it has settled: two pictures
    // in a row, the messages handled between them, that agree but for the
    // caret, which blinks in the focused edit. On a loaded
    // machine the screen may still show part of the window as it was 300 ms
    // after a size step; a picture of that, taken as the window's settled
    // look, made the busy run's own correct pictures look wrong.
    bool SettledShot(TShot& shot)
    {
        TShot last;
        bool haveLast = false;
        for (int tries = 0; tries < kSettleTries; ++tries) {
            TShot next;
            if (TakeShot(form->Handle(), watched, next)) {
                if (haveLast && AgreeButForTheCaret(last, next)) {
                    shot = std::move(next);
                    return true;
                }
                last = std::move(next);
                haveLast = true;
            }
            PumpFor(kSettlePauseMs);
        }
        return false;
    }

    // The same places, and the same pixels but those of the blinking caret.
    static bool AgreeButForTheCaret(const TShot& a, const TShot& b)
    {
        if (!SamePlaces(a.area, a.places, b.area, b.places))
            return false;
        GUITHREADINFO thread{sizeof(thread)};
        RECT caret{};
        if (GetGUIThreadInfo(GetCurrentThreadId(), &thread) && thread.hwndCaret) {
            caret = thread.rcCaret;
            MapWindowPoints(thread.hwndCaret, HWND_DESKTOP, reinterpret_cast<POINT*>(&caret), 2);
        }
        for (int y = a.area.top; y < a.area.bottom; ++y)
            for (int x = a.area.left; x < a.area.right; ++x)
                if (a.At(x, y) != b.At(x, y) && !PtInRect(&caret, {x, y}))
                    return false;
        return true;
    }

    // Repaints of the window, with a size step after every four, while
    // the other thread takes pictures of the screen: during the repaints,
    // during the steps and in the 100 ms after each; at least `count`, and
    // on until the window has grown and shrunk once.
    std::vector<TShot> ShotsWhileRepaintingAndChangingSize(int count)
    {
        HWND h = form->Handle();
        std::vector<TShot> shots;
        std::vector<std::pair<double, double>> steps;
        std::atomic<int> stepsPictured{0};
        std::atomic<bool> done{false};
        std::thread camera([&] {
            for (int tries = 0; (static_cast<int>(shots.size()) < count || stepsPictured < 2) && tries < count * 20;
                 ++tries) {
                TShot shot;
                if (TakeShot(h, watched, shot))
                    shots.push_back(std::move(shot));
                Sleep(3);
            }
            done = true;
        });
        for (int step = 0; !done; ++step) {
            for (int i = 0; i < 4 && !done; ++i) {
                RedrawWindow(h, nullptr, nullptr,
                             RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
                Pump();
            }
            const double stepFrom = NowMs();
            Resize(step % 2 ? 0 : 12);
            steps.emplace_back(stepFrom, NowMs());
            PumpFor(100);
            ++stepsPictured;
        }
        camera.join();
        for (TShot& shot : shots)
            shot.afterStep = std::any_of(steps.begin(), steps.end(), [&](const std::pair<double, double>& step) {
                return step.first <= shot.toMs && shot.fromMs <= step.second + kScreenCatchUpMs;
            });
        return shots;
    }

    void Resize(int grow)
    {
        SetWindowPos(form->Handle(), nullptr, 0, 0, start.right - start.left + grow, start.bottom - start.top + grow,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Every watched control and the window's own edge with a native colour
    // in some picture where the settled window of that size has none, and
    // in how many pictures.
    std::string NativeEdges(const std::vector<TShot>& shots) const
    {
        std::vector<int> seen(watched.size() + 1, 0);
        for (const TShot& shot : shots) {
            const TShot* same = nullptr;
            const TShot* other = nullptr;
            for (const TShot& s : settled)
                (s.area.right - s.area.left == shot.area.right - shot.area.left &&
                         s.area.bottom - s.area.top == shot.area.bottom - shot.area.top
                     ? same
                     : other) = &s;
            if (!same || !other)
                continue;
            const TShot* before = shot.afterStep ? other : nullptr;
            for (std::size_t i = 0; i < watched.size(); ++i)
                seen[i] += NativeOnRing(shot, shot.places[i], *same, same->places[i], before) > 0;
            seen[watched.size()] += NativeOnRing(shot, shot.area, *same, same->area, before) > 0;
        }
        std::string found;
        for (std::size_t i = 0; i <= watched.size(); ++i)
            if (seen[i])
                found += (i < watched.size() ? watched[i].name : std::string("the window's frame")) + " in " +
                         std::to_string(seen[i]) + " pictures; ";
        return found;
    }

    HWND WatchedWindow(const std::string& name) const
    {
        for (const TWatched& w : watched)
            if (w.name == name)
                return w.window;
        return nullptr;
    }

    static void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    // How long after a size step the screen may still show the window as
    // it was before: Wine's next flush after the step's drawing, which
    // comes when the thread next waits for messages (it pumps for 100 ms
    // after each step), with a margin for a loaded machine.
    static constexpr double kScreenCatchUpMs = 150;
    // Pictures of the settling window, 200 ms of handled messages apart:
    // at most 5 s.
    static constexpr int kSettleTries = 25;
    static constexpr DWORD kSettlePauseMs = 200;

    TWinSkinFormBase* formSkin = nullptr;
    std::vector<TWatched> watched;
    RECT start{};
    // The window settled at the two sizes the busy run switches between.
    std::vector<TShot> settled;
};

TEST_F(MainFormFlickerTest, NoNativeLookShowsWhileTheWindowRepaintsAndChangesSize)
{
    const std::vector<TShot> shots = ShotsWhileRepaintingAndChangingSize(40);
    ASSERT_GE(shots.size(), 20u);
    EXPECT_EQ(NativeEdges(shots), "");
}

// Put in front of a skinned control's window procedure: at each of its
// paints, or each time it moves, the control shows the system's
// push-button look, and its skin paints over it when a timer comes round a
// few milliseconds later (the paints in between are answered natively too):
// a control that the system paints for a moment before its skin.
class NativeForAMoment {
public:
    enum TWhen { AtEachPaint, AtEachMove };

    NativeForAMoment(HWND window, TWhen when, UINT moment) : window_(window), when_(when), moment_(moment)
    {
        RECT r;
        GetWindowRect(window, &r);
        MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&r), 1);
        place_ = {r.left, r.top};
        current_ = this;
        skinProc_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NativeForAMoment::Proc)));
    }
    ~NativeForAMoment()
    {
        KillTimer(window_, kSkinTurn);
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(skinProc_));
        current_ = nullptr;
    }
    NativeForAMoment(const NativeForAMoment&) = delete;
    NativeForAMoment& operator=(const NativeForAMoment&) = delete;

    int NativePaints = 0;

private:
    static constexpr UINT_PTR kSkinTurn = 0x4E46;

    static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        NativeForAMoment& self = *current_;
        if (msg == WM_TIMER && wParam == kSkinTurn) {
            KillTimer(window, kSkinTurn);
            self.native_ = false;
            self.skinsTurn_ = true;
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
            self.skinsTurn_ = false;
            return 0;
        }
        if ((msg == WM_PAINT || msg == WM_NCPAINT) && !self.skinsTurn_ &&
            (self.native_ || self.when_ == AtEachPaint)) {
            if (msg == WM_PAINT) {
                PAINTSTRUCT paint;
                BeginPaint(window, &paint);
                EndPaint(window, &paint);
            }
            self.PaintNatively();
            return 0;
        }
        const LRESULT result = CallWindowProcW(self.skinProc_, window, msg, wParam, lParam);
        if (msg == WM_WINDOWPOSCHANGED && self.when_ == AtEachMove) {
            const auto& pos = *reinterpret_cast<const WINDOWPOS*>(lParam);
            const POINT place{pos.x, pos.y};
            if (!(pos.flags & SWP_NOMOVE) && (place.x != self.place_.x || place.y != self.place_.y)) {
                self.place_ = place;
                self.PaintNatively();
            }
        }
        return result;
    }

    // The whole window in the system's look, until the skin's turn.
    void PaintNatively()
    {
        HDC dc = GetWindowDC(window_);
        RECT r;
        GetWindowRect(window_, &r);
        OffsetRect(&r, -r.left, -r.top);
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
        ReleaseDC(window_, dc);
        ++NativePaints;
        native_ = true;
        SetTimer(window_, kSkinTurn, moment_, nullptr);
    }

    static inline NativeForAMoment* current_ = nullptr;
    HWND window_;
    TWhen when_;
    UINT moment_;
    POINT place_;
    WNDPROC skinProc_;
    bool native_ = false;
    bool skinsTurn_ = false;
};

// The pictures see a control that the system paints for a moment before
// its skin paints over it: at each paint, or as a size step moves it (the
// send button keeps to the window's lower right corner).
TEST_F(MainFormFlickerTest, APictureCatchesAControlPaintedByTheSystemForAMoment)
{
    const struct {
        const char* name;
        HWND window;
        NativeForAMoment::TWhen when;
        UINT moment;
    } cases[] = {
        {"ButtonOpen", form->ButtonOpen->Handle(), NativeForAMoment::AtEachPaint, 5},
        {"ButtonSend", WatchedWindow("ButtonSend"), NativeForAMoment::AtEachMove, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.window, nullptr);
        NativeForAMoment control(c.window, c.when, c.moment);
        const std::vector<TShot> shots = ShotsWhileRepaintingAndChangingSize(40);
        ASSERT_GE(shots.size(), 20u);
        EXPECT_GT(control.NativePaints, 0);
        const std::string found = NativeEdges(shots);
        EXPECT_NE(found.find(std::string(c.name) + " in"), std::string::npos) << found;
    }
}

}  // namespace
