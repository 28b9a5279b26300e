#include "vcl/exceptions.h"

#include "vcl/unicode.h"

namespace vcl {

Exception::Exception(std::u16string message)
    : message_(std::move(message)), utf8_(Utf16ToUtf8(message_)) {}

}  // namespace vcl
