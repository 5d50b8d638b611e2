/*
 * Reads a top-level window's pixels off the screen into a bottom-up 24-bit buffer and writes them
 * out as a BMP file. Each picture is taken twice around a forced repaint, so anything that changes
 * by itself shows up as a failure. Modal windows are caught from inside their own modal loop:
 * TakeModalPicture publishes a PendingModal through the file-wide Pending pointer and starts a
 * thread timer, whose callback TakeModal finds the newly active window, pictures it and posts it a
 * close. While Pending is set, the installed dialog service lets real boxes show; otherwise it
 * logs and counts them and answers each as cancelled.
 */
#include "WindowPicture.h"

#include "Dialogs.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Grab sizes Bgr to one padded row times Height, so WriteBmp can write it unchanged as the image
// data.
struct Pixels {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Bgr;  // bottom-up rows, padded to 4 bytes, as a BMP holds them
};

// Copies the window's screen rectangle, frame included, through a DIB section of the same size, so
// it reads whatever is on screen there at that moment. Returns false for an empty rectangle, a
// bitmap that cannot be made or a failed copy.
bool Grab(HWND window, Pixels& out)
{
    RECT r{};
    if (!GetWindowRect(window, &r) || r.right <= r.left || r.bottom <= r.top)
        return false;
    out.Width = r.right - r.left;
    out.Height = r.bottom - r.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = out.Width;
    // A positive height asks for bottom-up rows, which matches the positive height WriteBmp
    // stores.
    info.bmiHeader.biHeight = out.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Copying from the screen rather than from the window's own DC catches the frame as it is
    // displayed.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = bitmap != nullptr;
    if (ok) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        ok = BitBlt(memory, 0, 0, out.Width, out.Height, screen, r.left, r.top, SRCCOPY) != FALSE;
        // Makes sure the blit has reached bits before they are read.
        GdiFlush();
        // Rows are padded to a multiple of four bytes: a width of 101 gives 303 bytes, which
        // rounds up to 304.
        const std::size_t stride = (static_cast<std::size_t>(out.Width) * 3 + 3) & ~std::size_t{3};
        const auto* begin = static_cast<const std::uint8_t*>(bits);
        out.Bgr.assign(begin, begin + stride * static_cast<std::size_t>(out.Height));
        // The old bitmap is selected back first, because a bitmap that is still selected into a DC
        // cannot be deleted.
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok;
}

// Writes the file header, the info header and the rows as they are; with 24 bits there is no
// colour table, so the pixels start right after the two headers.
bool WriteBmp(const std::string& path, const Pixels& p)
{
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = p.Width;
    info.biHeight = p.Height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(p.Bgr.size());
    // The two characters BM, stored little-endian.
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + info.biSizeImage;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(&file, sizeof(file), 1, f) == 1 && std::fwrite(&info, sizeof(info), 1, f) == 1 &&
              std::fwrite(p.Bgr.data(), 1, p.Bgr.size(), f) == p.Bgr.size();
    // The fclose result counts too, because buffered data may only fail to reach the disk when the
    // file is closed.
    return std::fclose(f) == 0 && ok;
}

// The modal window being waited for: taken by a timer inside the window's
// own modal loop, then closed.
struct PendingModal {
    // The window that was active when open ran; TakeModal waits as long as it is still the active
    // window.
    HWND Owner;
    std::string Folder;
    std::string Name;
    // Stays false when no other window became active before open returned.
    bool Taken = false;
};
// Points at the caller's local PendingModal only while open() runs; both TakeModal and
// PictureRunDialogs test it.
PendingModal* Pending = nullptr;

// Runs every 300 ms from whichever message loop is pumping, the modal window's own included. It
// waits until a visible window other than the owner is active, then pictures it once and posts it
// a close so that open() can return.
void CALLBACK TakeModal(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND shown = GetActiveWindow();
    if (!Pending || !shown || shown == Pending->Owner || !IsWindowVisible(shown))
        return;
    // Killed before Pump, because the pump would otherwise dispatch this timer again and re-enter
    // the callback.
    KillTimer(nullptr, timer);
    // Let the skin finish the window it caught when the window was activated.
    Pump(800);
    Pending->Taken = TakeWindowPicture(shown, Pending->Folder, Pending->Name);
    // Posted rather than sent, so the close runs in the modal loop after this callback has
    // returned.
    PostMessageW(shown, WM_CLOSE, 0, 0);
}

// The system's dialogs for the window TakeModalPicture waits for; every
// other one counted and answered without a window.
class PictureRunDialogs : public TDialogService {
public:
    // While a picture is pending, the box is shown for real so TakeModal can picture it; otherwise
    // it is counted and answered with IDCANCEL without showing.
    int MessageBox(HWND owner, const AnsiString& text, const AnsiString& caption, UINT flags) override
    {
        if (Pending)
            return TDialogService::MessageBox(owner, text, caption, flags);
        std::fprintf(stderr, "a message box no picture expected: \"%s\" (caption \"%s\")\n", text.c_str(),
                     caption.c_str());
        ++Unexpected;
        return IDCANCEL;
    }
    bool FileDialog(TOpenDialog& dialog, HWND owner, bool save) override
    {
        if (Pending)
            return TDialogService::FileDialog(dialog, owner, save);
        std::fprintf(stderr, "a file dialog no picture expected\n");
        ++Unexpected;
        return false;
    }
    // Read by UnexpectedBoxes and never reset.
    int Unexpected = 0;
};
PictureRunDialogs Dialogs;

}  // namespace

void WatchForUnexpectedBoxes() { SetDialogService(&Dialogs); }

int UnexpectedBoxes() { return Dialogs.Unexpected; }

// Dispatches every queued message and then sleeps 5 ms, until the time has passed. At least one
// round always runs, so Pump(0) still drains the queue once; the unsigned subtraction keeps the
// elapsed time right when GetTickCount wraps around.
void Pump(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    MSG msg;
    do {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    } while (GetTickCount() - start < milliseconds);
}

// The last pixel row and column, since the screen size itself lies just off the screen.
void ParkPointer() { SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1); }

// The first take is the one that is written; the second only has to match it byte for byte, size
// included.
bool TakeWindowPicture(HWND window, const std::string& folder, const std::string& name)
{
    const std::string path = folder + "/" + name + ".bmp";
    Pixels first;
    Pixels again;
    if (!Grab(window, first)) {
        std::fprintf(stderr, "%s: the window cannot be read\n", name.c_str());
        return false;
    }
    // RDW_UPDATENOW paints the frame and the children before returning, so the second grab sees
    // fresh paint.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump(300);
    const bool read = Grab(window, again);
    // name.bmp is written even when the takes then differ, so that both files are there to
    // compare.
    if (!WriteBmp(path, first)) {
        std::fprintf(stderr, "%s: cannot write %s\n", name.c_str(), path.c_str());
        return false;
    }
    if (!read || again.Width != first.Width || again.Height != first.Height || again.Bgr != first.Bgr) {
        WriteBmp(folder + "/" + name + ".again.bmp", again);
        std::fprintf(stderr, "%s: two takes in a row differ (%s.bmp, %s.again.bmp)\n", name.c_str(), name.c_str(),
                     name.c_str());
        return false;
    }
    return true;
}

// The timer has to exist before open() is called, because open does not return until the modal
// window is closed.
bool TakeModalPicture(const std::function<void()>& open, HWND owner, const std::string& folder, const std::string& name)
{
    PendingModal pending{owner, folder, name};
    Pending = &pending;
    const UINT_PTR timer = SetTimer(nullptr, 0, 300, TakeModal);
    open();
    // Killed here too, for the case where no window came up and TakeModal never killed it.
    KillTimer(nullptr, timer);
    Pending = nullptr;
    if (!pending.Taken)
        std::fprintf(stderr, "%s: no window was taken\n", name.c_str());
    // Lets the closed window's remaining messages run before the next picture is taken.
    Pump(300);
    return pending.Taken;
}
