// The memo's line table against a plain vector of lines, in both character widths: the
// table is made from a text, then goes through a sequence of Put (the same line twice among
// them), Add, Clear and a re-read of its own text. After each step every line, the count,
// the breaks, the joined text, Size() and the end offset of every line (where the caret goes
// after a replace) are compared with what the vector gives, counted independently; and the
// changed runs, spliced into the text as read, must give the vector's joined text, as the
// memo's write-back of the runs into the control must give the whole text (but not after
// a Clear, which the write-back writes whole). The text taken whole, as the write-back
// joins it, wherever it is built, must give the joined text too, with only the changed
// lines marked, and leave only the text as read, or nothing where it may use that as room.
// Not checked here: the write-back's choices, its stand-ins and what
// a failing box is left holding (tests/unit/memo_write_test.cpp), and running out of memory
// (the unit tests' failing allocators).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "vcl/memo_write.h"
#include "vcl/textlines.h"

namespace {

template <class CharT>
struct Model {
    using Text = std::basic_string<CharT>;
    std::vector<Text> lines;
    std::vector<bool> changed;  // replaced or added since the read
    bool lastBreak = true;      // whether the last line is followed by CR LF

    // Lines end at CR LF; an empty rest after the last CR LF is no line.
    static Model Split(const Text& text) {
        Model m;
        Text line;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == CharT('\r') && i + 1 < text.size() && text[i + 1] == CharT('\n')) {
                m.lines.push_back(line);
                line.clear();
                ++i;
            } else {
                line += text[i];
            }
        }
        if (!line.empty()) {
            m.lines.push_back(line);
            m.lastBreak = false;
        }
        m.changed.assign(m.lines.size(), false);
        return m;
    }

    // The joined text, and where each line ends in it.
    Text Join(std::vector<size_t>* ends = nullptr) const {
        Text text;
        for (size_t i = 0; i < lines.size(); ++i) {
            text += lines[i];
            if (ends) ends->push_back(text.size());
            if (i + 1 < lines.size() || lastBreak) {
                text += CharT('\r');
                text += CharT('\n');
            }
        }
        return text;
    }
};

template <class CharT>
void Compare(const vcl::TextLines<CharT>& table, const Model<CharT>& model, const std::string& at) {
    FUZZ_CHECK(static_cast<size_t>(table.Count()) == model.lines.size(), at);
    std::vector<size_t> ends;
    const std::basic_string<CharT> joined = model.Join(&ends);
    for (int i = 0; i < table.Count(); ++i) {
        const auto index = static_cast<size_t>(i);
        const std::string line = at + ", line " + std::to_string(i);
        FUZZ_CHECK(table.Line(i) == model.lines[index], line);
        FUZZ_CHECK(table.Get(i) == model.lines[index], line);
        FUZZ_CHECK(table.BreakAfter(i) == (index + 1 < model.lines.size() || model.lastBreak),
                   line);
        FUZZ_CHECK(table.EndOffset(i) == ends[index], line);
    }
    FUZZ_CHECK(table.Text() == joined, at);
    FUZZ_CHECK(table.Size() == joined.size(), at);
}

// Each run's text (a break first where it says so, its lines joined by CR LF, a break last
// where it says so) written over its characters of the text as read, the last run first so
// that the offsets of the runs before it still hold, gives the whole text.
template <class CharT>
void CheckRuns(const vcl::TextLines<CharT>& table, const Model<CharT>& model,
               const std::string& at) {
    using Text = std::basic_string<CharT>;
    const Text lineBreak{CharT('\r'), CharT('\n')};
    const std::vector<typename vcl::TextLines<CharT>::Run> runs = table.ChangedRuns();
    Text text(table.TextAsRead());
    size_t nextBegin = text.size();
    int nextFirst = table.Count();
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        const std::string where =
            at + ", run of lines " + std::to_string(run->first) + "-" + std::to_string(run->last);
        // In order and apart, within the lines and within the text as read.
        FUZZ_CHECK(run->first >= 0 && run->first <= run->last && run->last < nextFirst, where);
        FUZZ_CHECK(run->begin <= run->end && run->end <= nextBegin, where);
        Text written = run->breakBefore ? lineBreak : Text();
        for (int i = run->first; i <= run->last; ++i) {
            written += model.lines[static_cast<size_t>(i)];
            if (i < run->last) written += lineBreak;
        }
        if (run->breakAfter) written += lineBreak;
        FUZZ_CHECK(vcl::RunSize(table, *run) == written.size(), where);
        text.replace(run->begin, run->end - run->begin, written);
        nextBegin = run->begin;
        nextFirst = run->first;
    }
    FUZZ_CHECK(text == model.Join(),
               at + ": the runs written into the text as read: \"" + fuzz::Show(text) + "\"");
}

// The text taken from a copy of the table, one of four ways by step: keeping the text as
// read, or free to use it as room; with the block given no room, or room for the whole
// text. So each place the text can be built in is reached: the block, the text as read
// (where the text shrank) and a new string. Changed lines go through a mark (a letter's
// case flipped, so that stand-ins on the wrong lines show); the others stay as read.
template <class CharT>
void CheckTake(const vcl::TextLines<CharT>& table, const Model<CharT>& model,
               const std::basic_string<CharT>& read, size_t way, const std::string& at) {
    using Text = std::basic_string<CharT>;
    using Read = typename vcl::TextLines<CharT>::Read;
    const auto mark = [](CharT c) {
        return (c >= CharT('a') && c <= CharT('z')) || (c >= CharT('A') && c <= CharT('Z'))
                   ? CharT(c ^ 0x20)
                   : c;
    };
    Text expected;
    for (size_t i = 0; i < model.lines.size(); ++i) {
        const size_t from = expected.size();
        expected += model.lines[i];
        if (model.changed[i]) {
            for (size_t c = from; c < expected.size(); ++c) expected[c] = mark(expected[c]);
        }
        if (i + 1 < model.lines.size() || model.lastBreak) {
            expected += CharT('\r');
            expected += CharT('\n');
        }
    }
    const Read how = way % 2 == 0 ? Read::Keep : Read::Free;
    const size_t room = way / 2 % 2 == 0 ? 0 : table.Size();
    const std::string where = at + (how == Read::Keep ? ": taken, kept" : ": taken, freed") +
                              ", room " + std::to_string(room);
    vcl::TextLines<CharT> copy = table;
    copy.Reserve(room);
    const Text text = copy.TakeText(mark, how);
    FUZZ_CHECK(text == expected, where + ": \"" + fuzz::Show(text) + "\"");
    FUZZ_CHECK(copy.Count() == 0 && copy.Size() == 0, where + ": lines left");
    FUZZ_CHECK(how == Read::Free ? copy.TextAsRead().empty() : copy.TextAsRead() == read,
               where + ": the text as read");
}

template <class CharT>
void Run(const std::vector<std::uint8_t>& script, const std::string& start,
         const std::vector<std::string>& texts) {
    using Text = std::basic_string<CharT>;
    const auto widen = [](const std::string& s) { return Text(s.begin(), s.end()); };

    Text read = widen(start);
    vcl::TextLines<CharT> table{std::basic_string_view<CharT>(read)};
    Model<CharT> model = Model<CharT>::Split(read);
    size_t readLength = read.size();
    Compare(table, model, "as read");
    CheckRuns(table, model, "as read");
    CheckTake(table, model, read, script.size(), "as read");

    size_t next = 0;
    int lastPut = -1;
    for (size_t step = 0; step < script.size(); ++step) {
        const std::uint8_t op = script[step];
        const Text line = texts.empty() ? Text() : widen(texts[next++ % texts.size()]);
        const int count = table.Count();
        std::string what;
        switch (op % 5) {
            case 0:  // Put a line
            case 1:  // Put the line put last once more
                if (count == 0) continue;
                if (op % 5 == 0 || lastPut < 0 || lastPut >= count) lastPut = (op / 5) % count;
                table.Put(lastPut, line);
                model.lines[static_cast<size_t>(lastPut)] = line;
                model.changed[static_cast<size_t>(lastPut)] = true;
                what = "Put " + std::to_string(lastPut);
                break;
            case 2:
                table.Add(line);
                model.lines.push_back(line);
                model.changed.push_back(true);
                model.lastBreak = true;
                what = "Add";
                break;
            case 3:
                table.Clear();
                read.clear();
                model = Model<CharT>();
                what = "Clear";
                break;
            case 4: {  // read the table's own text again, as the next update of the box does
                read = table.Text();
                readLength = read.size();
                table = vcl::TextLines<CharT>{std::basic_string_view<CharT>(read)};
                model = Model<CharT>::Split(model.Join());
                what = "re-read";
                break;
            }
        }
        const std::string at = "step " + std::to_string(step) + " " + what;
        Compare(table, model, at);
        FUZZ_CHECK(table.TextAsRead() == read, at + ": the text as read");
        // What the box held, as a write-back after Clear compares the box with.
        FUZZ_CHECK(table.LengthAsRead() == readLength, at + ": the length as read");
        if (!table.Cleared()) CheckRuns(table, model, at);
        CheckTake(table, model, read, step, at);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::vector<std::uint8_t> script =
        in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 32));
    std::vector<std::string> texts(in.ConsumeIntegralInRange<size_t>(0, 4));
    for (auto& t : texts) t = in.ConsumeRandomLengthString(16);
    const std::string start = in.ConsumeRemainingBytesAsString();
    Run<char>(script, start, texts);
    Run<char16_t>(script, start, texts);
    return 0;
}
