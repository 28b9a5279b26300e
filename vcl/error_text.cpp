/*
 * Turns the exception being handled into a message that an error box can show.
 */
#include "vcl/error_text.h"

#include <exception>
#include <new>

#include "vcl/unicode.h"

namespace vcl {

std::u16string ErrorText(std::u16string message) {
    // "Done" gets a full stop; "Done." and "Done!" stay as they are.
    if (!message.empty() && message.back() > u'.') message += u'.';
    return message;
}

std::optional<Exception> CurrentError() {
    try {
        // Rethrows the current exception so the clauses below sort it by type; with none held, the
        // program terminates.
        throw;
    } catch (const EAbort&) {
        // Must precede Exception, its base class, which would catch it first.
        return std::nullopt;
    } catch (const Exception& error) {
        return error;
    } catch (const std::bad_alloc&) {
        return Exception(u"Out of memory");
    } catch (const std::exception& error) {
        return Exception(Utf8ToUtf16(error.what()));
    } catch (...) {
        return Exception(u"An unknown error occurred");
    }
}

}  // namespace vcl
