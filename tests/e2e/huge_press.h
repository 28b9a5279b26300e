// A press of the real velmora on a huge text, put in as a user does (pasted from the
// clipboard): the box must end up holding exactly what the annotation pass gives for the
// same lines in this process, with no crash, no error box and no hang. Shared by the
// binaries of the huge texts, which run on servers of their own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/fixtures.h"
#include "tests/texts/annotated.h"
#include "tools/driver/driver.h"
#include "tools/driver/program_windows.h"

namespace e2e {

inline constexpr Millis kHugeTimeout{600000};

inline std::wstring Join(const std::vector<std::u16string>& lines) {
    std::wstring text;
    size_t size = 0;
    for (const auto& line : lines) size += line.size() + 2;
    text.reserve(size);
    for (const auto& line : lines) {
        text.append(line.begin(), line.end());
        text += L"\r\n";
    }
    return text;
}

// The box text after a press: the pass run here over a string list of the same lines.
inline std::wstring NativeResult(const std::vector<std::u16string>& lines) {
    return Join(texts::Annotated(lines));
}

// Where two long texts first differ, with a little context, instead of both texts whole.
inline std::string FirstDifference(const std::wstring& shown, const std::wstring& expected) {
    size_t at = 0;
    while (at < shown.size() && at < expected.size() && shown[at] == expected[at]) ++at;
    const size_t from = at < 40 ? 0 : at - 40;
    return "the box holds " + std::to_string(shown.size()) + " characters, the pass gives " +
           std::to_string(expected.size()) + "; first difference at " + std::to_string(at) +
           ":\n  box:  " + WideToUtf8(shown.substr(from, 80)) +
           "\n  pass: " + WideToUtf8(expected.substr(from, 80));
}

inline void ExpectPressGivesNativeResult(const std::vector<std::u16string>& lines) {
    const std::wstring input = Join(lines);
    const std::wstring expected = NativeResult(lines);
    ASSERT_NE(input, expected) << "the text must hold lines that the press changes";

    Process process = Process::Start(VelmoraExe());
    const ProgramWindows windows = WaitForProgramWindows(process);
    ASSERT_NE(windows.main, nullptr);
    const auto [memo, button] = WaitForMemoAndButton(windows.main);
    ASSERT_TRUE(memo && button);

    PasteText(memo, input, kHugeTimeout);
    ASSERT_EQ(static_cast<size_t>(Send(memo, WM_GETTEXTLENGTH)), input.size())
        << "the paste did not put the whole text in";

    PendingClick click(button);
    ASSERT_TRUE(click.Wait(kHugeTimeout)) << "the press did not end";
    ASSERT_TRUE(process.Running()) << "velmora ended during the press";
    EXPECT_EQ(process.FindMessageBox(), nullptr) << "the press showed an error";

    // Copied out in pieces: one WM_GETTEXT of the whole box goes unanswered under Wine 10.
    const std::wstring shown = ReadTextByCopying(memo, kCopyPiece, kHugeTimeout);
    EXPECT_TRUE(shown == expected) << FirstDifference(shown, expected);

    ASSERT_TRUE(CloseAndWait(process, windows.main, Millis{120000}));
    EXPECT_EQ(process.ExitCode(), 0u);
}

}  // namespace e2e
