// What the error box shows for an error that left a handler: which errors are shown at all,
// and the text of the message. Portable: the box itself is the Win32 layer's
// (vcl/win32/error_box.h).
#pragma once

#include <optional>
#include <string>

#include "vcl/exceptions.h"

namespace vcl {

// The text of the error box for a message: a "." is added when the message is not empty and
// its last character's code is above that of ".".
std::u16string ErrorText(std::u16string message);

// The error that the current catch block holds, as the error box shows it; an EAbort gives
// nothing. Call from inside a catch block only.
std::optional<Exception> CurrentError();

}  // namespace vcl
