// Error types of the platform layer. Handlers report failures by throwing these; the
// application object shows them. The message is UTF-16, so that a character of the
// user's text that is named in it survives as typed.
#pragma once

#include <exception>
#include <string>

namespace vcl {

class Exception : public std::exception {
public:
    explicit Exception(std::u16string message);

    const std::u16string& Message() const noexcept { return message_; }
    // UTF-8 rendering of Message(), for logs and test output.
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    std::u16string message_;
    std::string utf8_;
};

// A text that is not a valid integer.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// The silent error: the application drops it instead of showing it.
class EAbort : public Exception {
public:
    using Exception::Exception;
};

// An index outside a string list, or a memo's lines reached outside an update.
class EStringListError : public Exception {
public:
    using Exception::Exception;
};

// A form description that cannot be read, or one that does not fit the form class; the message
// starts with the line of the fault: "line 7: ...".
class EFormDescriptionError : public Exception {
public:
    EFormDescriptionError(int line, const std::string& what);
    int Line() const { return line_; }

private:
    int line_;
};

}  // namespace vcl
