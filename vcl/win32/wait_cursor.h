// The wait cursor while a handler works on the UI thread, the system's sign that the
// program is busy and not hung: set when the work starts and the cursor before put back
// when it ends, however it ends. An error that ends the work has put the cursor back by
// the time it reaches the error box, which shows with the normal cursor.
//
// The handlers of this layer do their long work without pumping messages, so no
// WM_SETCURSOR can come meanwhile to put the window's own cursor back. A handler that
// pumps (a message box of its own) shows the cursor of whatever window is under the mouse
// there, as it should.
#pragma once

#include <windows.h>

namespace vcl::win32 {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR before_;
};

}  // namespace vcl::win32
