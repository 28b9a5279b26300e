/*
 * Builds the error messages, held in both UTF-16 and UTF-8.
 */
#include "vcl/exceptions.h"

#include "vcl/unicode.h"

namespace vcl {

// message_ is declared before utf8_, so it is filled before the conversion reads it.
Exception::Exception(std::u16string message)
    : message_(std::move(message)), utf8_(Utf16ToUtf8(message_)) {}

EFormDescriptionError::EFormDescriptionError(int line, const std::string& what)
    : Exception(Utf8ToUtf16("line " + std::to_string(line) + ": " + what)), line_(line) {}

}  // namespace vcl
