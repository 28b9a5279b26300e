#include "vcl/win32/wait_cursor.h"

namespace vcl::win32 {

WaitCursor::WaitCursor()
    : before_(SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)))) {}

WaitCursor::~WaitCursor() { SetCursor(before_); }

}  // namespace vcl::win32
