// A press writes back only the lines it changed, and the box must end up exactly as a
// rewrite of the whole text would leave it: the real velmora, a text of some thousand
// lines whose changed lines lie at the start, the end, scattered (few runs, replaced one
// by one, and many, written whole) or everywhere, compared
// whole with the annotation pass run here on the same lines; the caret after the line last
// replaced; a press that changes nothing writes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "annotator/annotation_pass.h"
#include "tests/e2e/fixtures.h"
#include "tools/driver/driver.h"
#include "vcl/classes.h"

namespace e2e {
namespace {

// Enough that a few scattered runs are replaced, and many make one whole write.
constexpr int kLines = 5000;

// Line i of a text: a GUID line where the case wants a change, else a line the pass leaves
// alone, now and then holding a lone CR or LF, which must come back as it was.
std::u16string SourceLine(int i, bool guid) {
    const std::string n = std::to_string(i);
    const std::u16string number(n.begin(), n.end());
    if (guid) {
        return u"  {3f2a8c41-7d0e-4b6a-9c12-" + std::u16string(12 - number.size(), u'0') + number +
               u"}\t: entry " + number + u" ";
    }
    if (i % 7 == 3) return u"plain " + number + u" with a lone\rCR";
    if (i % 11 == 4) return u"name " + number + u": a lone\nLF, no GUID";
    return u"plain line " + number + u" of the text, which the press leaves as it is";
}

struct Text {
    std::vector<std::u16string> lines;
    bool finalBreak;
};

std::wstring Join(const Text& text) {
    std::wstring joined;
    for (size_t i = 0; i < text.lines.size(); ++i) {
        joined.append(text.lines[i].begin(), text.lines[i].end());
        if (i + 1 < text.lines.size() || text.finalBreak) joined += L"\r\n";
    }
    return joined;
}

// The pass run here on a string list of the same lines.
Text NativePass(const Text& text) {
    vcl::TStringList<char16_t> list;
    for (const auto& line : text.lines) list.Add(line);
    annotator::AnnotateLines(list, u"1");
    Text result{{}, text.finalBreak};
    for (int i = 0; i < list.Count(); ++i) result.lines.push_back(list.Get(i));
    return result;
}

// Offset just after the last line that the pass changed; -1 when it changed none.
long long EndOfLastChanged(const Text& before, const Text& after) {
    long long offset = 0;
    long long end = -1;
    for (size_t i = 0; i < after.lines.size(); ++i) {
        offset += static_cast<long long>(after.lines[i].size());
        if (after.lines[i] != before.lines[i]) end = offset;
        offset += 2;
    }
    return end;
}

std::pair<DWORD, DWORD> Selection(HWND memo) {
    DWORD start = 0;
    DWORD end = 0;
    Send(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

TEST(Velmora, PressWritesBackExactlyWhatARewriteWouldGive) {
    const struct {
        const char* what;
        std::function<bool(int)> guid;
        bool finalBreak;
    } cases[] = {
        {"no line changes", [](int) { return false; }, true},
        {"only the first line", [](int i) { return i == 0; }, false},
        {"only the last line, which has no line break", [](int i) { return i == kLines - 1; },
         false},
        {"only the last line", [](int i) { return i == kLines - 1; }, true},
        {"10 lines at the end", [](int i) { return i >= kLines - 10; }, true},
        {"every 100th line", [](int i) { return i % 100 == 50; }, false},
        {"every 1000th line", [](int i) { return i % 1000 == 500; }, true},
        {"runs of three every 1000th line", [](int i) { return i % 1000 < 3 && i > 0; }, false},
        {"every line", [](int) { return true; }, true},
        {"every line but the first", [](int i) { return i > 0; }, false},
    };

    Process process = Process::Start(VelmoraExe());
    const ProgramWindows windows = WaitForProgramWindows(process);
    ASSERT_NE(windows.main, nullptr);
    const auto [memo, button] = WaitForMemoAndButton(windows.main);
    ASSERT_TRUE(memo && button);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Text input{{}, c.finalBreak};
        for (int i = 0; i < kLines; ++i) input.lines.push_back(SourceLine(i, c.guid(i)));
        const Text result = NativePass(input);
        const std::wstring expected = Join(result);

        SetText(memo, Join(input));
        ASSERT_TRUE(ReadText(memo) == Join(input)) << "the box did not take the input";
        Send(memo, EM_SETSEL, 5, 5);
        {
            PendingClick click(button);
            ASSERT_TRUE(click.Wait());
        }
        ASSERT_EQ(process.FindMessageBox(), nullptr) << "the press showed an error";
        const std::wstring shown = ReadText(memo);
        EXPECT_TRUE(shown == expected) << "the box differs from the pass's result";

        const long long caret = EndOfLastChanged(input, result);
        const DWORD expectedCaret = caret < 0 ? 5 : static_cast<DWORD>(caret);
        EXPECT_EQ(Selection(memo), std::make_pair(expectedCaret, expectedCaret))
            << "the caret ends after the line last replaced";

        // Pressed again, the tagged text changes nothing, and nothing is written: the
        // caret stays where it was put.
        Send(memo, EM_SETSEL, 3, 3);
        {
            PendingClick again(button);
            ASSERT_TRUE(again.Wait());
        }
        EXPECT_TRUE(ReadText(memo) == expected) << "the second press changed the box";
        EXPECT_EQ(Selection(memo), std::make_pair(DWORD{3}, DWORD{3}))
            << "the second press wrote into the box";
    }
    ASSERT_TRUE(CloseAndWait(process, windows.main));
    EXPECT_EQ(process.ExitCode(), 0u);
}

}  // namespace
}  // namespace e2e
