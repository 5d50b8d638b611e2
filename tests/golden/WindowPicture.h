// Whole-window pictures for the golden check: a top-level window, frame
// and all, read from the screen and written as a 24-bit BMP file. Each
// picture is taken twice, with a full repaint between, and the two must be
// equal: anything that changes by itself (a caret, a hover, a clock) would
// make the comparison with the reference flaky.
//
// Threads: the user-interface thread.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Runs the thread's messages for the given time.
void Pump(DWORD milliseconds);

// Moves the pointer to the screen's far corner, away from every window, so
// that nothing is hot.
void ParkPointer();

// Writes folder/name.bmp. False, with a line on standard error, when the two
// takes differ (both are written then: name.bmp and name.again.bmp) or the
// window cannot be read.
bool TakeWindowPicture(HWND window, const std::string& folder, const std::string& name);

// Calls open, which shows a modal window (a dialog or a message box), takes
// that window's picture from inside its modal loop once it is active and
// skinned, then closes it. False when no window came up or the picture
// failed.
bool TakeModalPicture(const std::function<void()>& open, HWND owner, const std::string& folder, const std::string& name);

// From now on, a message box or file dialog that no TakeModalPicture opens
// is not shown but written to standard error and counted: an exception in
// window code ends in a box, and a picture run with one must fail.
void WatchForUnexpectedBoxes();
int UnexpectedBoxes();
