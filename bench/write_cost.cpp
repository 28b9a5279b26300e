// What the memo's two ways of writing back cost in velmora's own themed box (its form class,
// description and manifest, as annotator_floor has them): one WM_SETTEXT of the whole text
// against EM_SETSEL + EM_REPLACESEL of one run of lines. The memo's choice between the two
// is set from these figures (WholeWriteIsCheaper in vcl/memo_write.h).
//
//   write_cost.exe LINES...       e.g. write_cost.exe 20000 100000 200000
//
// A console program, so that its figures reach the terminal.
//
// For each size: the box is filled with the tagged text of that many lines, then timed:
// one whole write; runs of 1 line replaced at the start, the middle and the end of the
// box; 10 lines appended at the end; runs of 100 and 10,000 lines replaced in the middle.
// One line of figures per size, in milliseconds.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "annotator/annotation_pass.h"
#include "annotator/app/Unit2.h"
#include "tests/texts/annotator_lines.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Lines as a first press leaves them: tagged, most about 70 characters.
std::vector<std::wstring> TaggedLines(int count, int salt) {
    vcl::TStringList<char16_t> list;
    for (const auto& line : texts::MakeBoxLines(count)) list.Add(line);
    annotator::AnnotateLines(list, u"1");
    std::vector<std::wstring> lines;
    for (int i = 0; i < list.Count(); ++i) {
        const std::u16string line = list.Get(i);
        lines.push_back(std::wstring(line.begin(), line.end()) + std::to_wstring(salt));
    }
    return lines;
}

std::wstring Join(const std::vector<std::wstring>& lines, size_t from, size_t to, bool last) {
    std::wstring text;
    for (size_t i = from; i < to; ++i) {
        text += lines[i];
        if (i + 1 < to || last) text += L"\r\n";
    }
    return text;
}

// Start offsets of the lines of the box's text.
std::vector<size_t> Starts(const std::vector<std::wstring>& lines) {
    std::vector<size_t> starts;
    size_t at = 0;
    for (const auto& line : lines) {
        starts.push_back(at);
        at += line.size() + 2;
    }
    starts.push_back(at);
    return starts;
}

double Replace(HWND box, size_t begin, size_t end, const std::wstring& text) {
    const auto start = Clock::now();
    SendMessageW(box, EM_SETSEL, begin, end);
    SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    return Ms(start);
}

void Measure(HWND box, int count) {
    std::vector<std::wstring> lines = TaggedLines(count, 0);
    const std::wstring whole = Join(lines, 0, lines.size(), true);
    SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    auto start = Clock::now();
    SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(whole.c_str()));
    const double setText = Ms(start);

    const std::vector<std::wstring> other = TaggedLines(count, 1);
    const std::vector<size_t> at = Starts(lines);
    const auto n = static_cast<size_t>(count);
    // One line each, the same length as before, so that the offsets stay.
    auto one = [&](size_t i) { return Replace(box, at[i], at[i] + lines[i].size(), other[i]); };
    const double first = one(0);
    const double middle = one(n / 2);
    const double last = one(n - 1);
    double scattered = 0;
    for (size_t i = 5; i < n; i += n / 20) scattered += one(i);
    scattered /= 20;
    const std::wstring ten = Join(other, 0, 10, true);
    const auto length = static_cast<size_t>(SendMessageW(box, WM_GETTEXTLENGTH, 0, 0));
    const double append = Replace(box, length, length, ten);
    auto run = [&](size_t size) {
        const size_t from = n / 3;
        return Replace(box, at[from], at[from + size] - 2, Join(other, from, from + size, false));
    };
    const double run100 = run(100);
    const double run10k = n > 30000 ? run(10000) : -1;
    std::printf(
        "lines %d chars %zu settext_ms %.1f first_ms %.2f middle_ms %.2f last_ms %.2f "
        "scattered_ms %.2f append10_ms %.2f run100_ms %.2f run10000_ms %.1f\n",
        count, whole.size(), setText, first, middle, last, scattered, append, run100, run10k);
    std::fflush(stdout);
}

}  // namespace

int main() {
    vcl::Application->Initialize();
    // velmora's own form; nothing here presses its button.
    vcl::Application->CreateForm(Form2);
    Form2->Show();
    const HWND box = Form2->Memo1->Handle();
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 1; i < argc; ++i)
        Measure(box, static_cast<int>(std::wcstol(argv[i], nullptr, 10)));
    return 0;
}
