// What the error box shows: which errors leaving a handler make a box, and the text of its
// message.
#include "vcl/error_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

TEST(ErrorText, AddsAFullStopAfterCharactersAboveIt) {
    const struct {
        std::u16string message;
        std::u16string shown;
    } cases[] = {
        {u"", u""},
        {u"'$G' is not a valid integer value", u"'$G' is not a valid integer value."},
        {u"Done.", u"Done."},
        {u"Really?", u"Really?."},  // '?' sorts after '.'
        {u"Stop!", u"Stop!"},       // '!' sorts before '.'
        {u"(x)", u"(x)"},
        {u"a-", u"a-"},
        {u"a/", u"a/."},
        {u"9", u"9."},
        {u"caf\u00e9", u"caf\u00e9."},
    };
    for (const auto& c : cases) EXPECT_EQ(vcl::ErrorText(c.message), c.shown);
}

// What the error display makes of each kind of error that leaves a handler.
TEST(ErrorText, CurrentErrorIsWhatTheErrorBoxShows) {
    const struct {
        const char* what;
        std::function<void()> raise;
        std::optional<std::u16string> shown;  // nothing: no box at all
    } cases[] = {
        {"abort", [] { throw vcl::EAbort(u"Operation aborted"); }, std::nullopt},
        {"conversion", [] { throw vcl::EConvertError(u"'$G' is not a valid integer value"); },
         u"'$G' is not a valid integer value"},
        {"non-ASCII", [] { throw vcl::Exception(u"caf\u00e9 \U0001F600"); },
         u"caf\u00e9 \U0001F600"},
        {"memory", [] { throw std::bad_alloc(); }, u"Out of memory"},
        {"library", [] { throw std::runtime_error("disk gone"); }, u"disk gone"},
        {"unknown", [] { throw 42; }, u"An unknown error occurred"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.raise();
            FAIL() << "nothing raised";
        } catch (...) {
            const std::optional<vcl::Exception> error = vcl::CurrentError();
            ASSERT_EQ(error.has_value(), c.shown.has_value());
            if (error) {
                EXPECT_EQ(error->Message(), *c.shown);
            }
        }
    }
}

}  // namespace
