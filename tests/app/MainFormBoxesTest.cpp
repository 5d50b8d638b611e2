// The main window's modal boxes and file dialogs belong to the window, so
// that it is disabled while one is up, also when the program is not in the
// foreground: a click on the window behind a box then reaches nothing.
// The clicks here are real mouse input, so the test has the display alone.
#include "MainFormFixture.h"
#include "ModuleSimulator.h"
#include "SerialPair.h"
#include "WinSkinFormMenu.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

using namespace TamrikComm;

namespace {

const char* const SuccessText = "参数设置成功，模块即将重新启动！";
const std::string ConfigModeAnswer = "IND:MODE=CONFIG\n";

// A window of another thread that takes the foreground when asked, as
// another program the user works in: the program's own thread then has
// no active window.
class OtherProgram {
public:
    OtherProgram()
    {
        thread_ = std::thread([this] { Run(); });
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return window_ != nullptr; });
    }
    ~OtherProgram()
    {
        PostMessageW(window_, WM_CLOSE, 0, 0);
        thread_.join();
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Brings the window to the foreground on its own thread.
    void TakeForeground() { SendMessageW(window_, TakeForegroundMessage, 0, 0); }

private:
    static constexpr UINT TakeForegroundMessage = WM_APP + 1;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == TakeForegroundMessage) {
            SetForegroundWindow(window);
            return 0;
        }
        if (message == WM_DESTROY)
            PostQuitMessage(0);
        return DefWindowProcW(window, message, wParam, lParam);
    }

    void Run()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"OtherProgramWindow";
        RegisterClassW(&wc);
        // Away from the main window, so that it covers none of its buttons.
        HWND window = CreateWindowExW(0, wc.lpszClassName, L"other program", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80,
                                      nullptr, nullptr, wc.hInstance, nullptr);
        SetForegroundWindow(window);
        {
            std::lock_guard lock(mutex_);
            window_ = window;
        }
        ready_.notify_one();
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable ready_;
    HWND window_ = nullptr;
};

// Boxes that behave as the system's modal boxes: the owner is disabled
// while the box is up and the message loop runs on; the test acts then.
class ModalBoxes : public RecordingDialogs {
public:
    int MessageBox(HWND owner, const AnsiString& text, const AnsiString& caption, UINT flags) override
    {
        RecordingDialogs::MessageBox(owner, text, caption, flags);
        const bool disable = owner && IsWindowEnabled(owner);
        if (disable)
            EnableWindow(owner, FALSE);
        if (auto act = std::exchange(WhileUp, nullptr))
            act();
        if (disable)
            EnableWindow(owner, TRUE);
        return IDOK;
    }

    std::function<void()> WhileUp;
};

class MainFormBoxesTest : public MainFormFixture {
protected:
    // What the window does on a click, without touching focus or activation.
    void Command(const char* name)
    {
        HWND control = Get<TWinControl>(name)->Handle();
        SendMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED),
                     reinterpret_cast<LPARAM>(control));
    }
    void Open(const SerialPair& pair) { OpenPort(pair.NameA()); }
    std::size_t Count(const std::string& text, const std::string& what)
    {
        std::size_t n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    // The program loses the foreground to another one.
    void LoseForeground()
    {
        other.TakeForeground();
        ASSERT_TRUE(PumpUntil([] { return GetActiveWindow() == nullptr; }, 2000));
    }

    OtherProgram other;
};

TEST_F(MainFormBoxesTest, EveryBoxAndFileDialogOfTheWindowIsOwnedByIt)
{
    LoseForeground();
    form->MenuAboutClick(form.get());
    for (const char* button : {"ButtonOpen", "ButtonReadConfig", "ButtonToSet", "ButtonToTran", "ButtonWriteConfig",
                               "ButtonSend"})
        Command(button);
    const auto boxes = dialogs.Take();
    ASSERT_EQ(boxes.size(), 7u);
    for (const auto& box : boxes)
        EXPECT_EQ(box.Owner, form->Handle()) << box.Text.str();
    for (const char* button : {"ButtonExport", "ButtonImport"}) {
        dialogs.FileDialogOwner = nullptr;
        Command(button);
        EXPECT_EQ(dialogs.FileDialogOwner, form->Handle()) << button;
    }
}

// The menu bar is drawn inside the skinned frame: a click on its "关于"
// opens the About box once, and Alt alone opens nothing.
TEST_F(MainFormBoxesTest, TheAboutButtonInTheSkinnedFrameOpensTheAboutBox)
{
    TWinSkinForm* skin = FormSkin();
    ASSERT_NE(skin, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return skin->FormState == 1; }));
    ASSERT_NE(skin->MenuBar(), nullptr);
    ASSERT_EQ(skin->MenuBar()->Buttons().size(), 1u);
    const TMenuBtn& about = *skin->MenuBar()->Buttons()[0];
    EXPECT_EQ(about.Caption, L"关于");

    SetForegroundWindow(form->Handle());
    UserKey(VK_MENU);
    PumpFor(300);
    EXPECT_TRUE(dialogs.Boxes.empty()) << "Alt alone";

    RECT window{};
    GetWindowRect(form->Handle(), &window);
    UserClickAt(window.left + (about.Rect.Left + about.Rect.Right) / 2,
                window.top + (about.Rect.Top + about.Rect.Bottom) / 2);
    ASSERT_TRUE(PumpUntil([&] { return !dialogs.Boxes.empty(); }, 2000));
    PumpFor(200);
    const auto boxes = dialogs.Take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, Application->Title());
    EXPECT_GT(boxes[0].Text.Pos("Norvath"), 0);
}

// The user clicks "写入配置" again while the success box is up: with the
// window behind the box enabled, a new sequence would start and the reboot
// command go out in its middle.
TEST_F(MainFormBoxesTest, AClickOnTheWindowBehindTheSuccessBoxSendsNothing)
{
    ModalBoxes boxes;
    SerialPair pair;
    ModuleSimulator sim(pair);
    Open(pair);
    HWND writeButton = Get<TButton>("ButtonWriteConfig")->Handle();

    // The clicks reach the window while no box is up.
    LoseForeground();
    UserClick(Get<TButton>("ButtonToSet")->Handle());
    ASSERT_TRUE(PumpUntil([&] { return RxCount >= ConfigModeAnswer.size(); }, 3000)) << "the mouse reaches nothing";

    LoseForeground();
    bool enabledBehindTheBox = true;
    std::string sentWhileUp;
    boxes.WhileUp = [&] {
        enabledBehindTheBox = IsWindowEnabled(form->Handle()) != FALSE;
        const std::string before = form->redt1->Text().str();
        UserClick(writeButton);
        PumpFor(700);
        sentWhileUp = form->redt1->Text().str().substr(before.size());
    };
    Command("ButtonWriteConfig");
    ASSERT_TRUE(PumpUntil([&] { return !boxes.Boxes.empty(); }, 3000));
    EXPECT_EQ(boxes.Boxes[0].Text.str(), SuccessText);
    EXPECT_FALSE(enabledBehindTheBox);
    EXPECT_EQ(sentWhileUp.find("AT+UARTCFG@"), std::string::npos) << sentWhileUp;

    // Then the reboot, once, after the one sequence.
    ASSERT_TRUE(PumpUntil([&] { return sim.State().find("\"reboots\": 1") != std::string::npos; }, 3000));
    PumpFor(300);
    const std::string log = form->redt1->Text().str();
    EXPECT_EQ(Count(log, "AT+UARTCFG@"), 1u) << log;
    EXPECT_EQ(Count(log, "AT+REBOOT"), 1u) << log;
    EXPECT_EQ(boxes.Take().size(), 1u);
    EXPECT_TRUE(IsWindowEnabled(form->Handle()));
}

}  // namespace
