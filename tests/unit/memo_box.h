// A box for the memo's write-back (vcl/memo_write.h) that holds its text in a string and
// fails the calls it is told to, as an edit box short of memory would: it refuses one
// (keeps its text), cuts it (takes the first half of what it was given), or throws
// std::bad_alloc before touching its text.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "vcl/memo_write.h"

namespace unittest {

class MemoBox final : public vcl::MemoBox {
public:
    enum Fault { kNone, kRefuse, kCut, kThrow };
    static constexpr size_t kNoCaret = static_cast<size_t>(-1);

    explicit MemoBox(std::u16string held, std::vector<Fault> faults = {})
        : text(std::move(held)), faults_(std::move(faults)) {}

    std::u16string text;
    std::string calls;  // "R" for each Replace, "S" for each TrySetText, in order
    size_t caret = kNoCaret;

    bool threw = false;  // whether a call ran out of memory, told to or not

    bool Replace(size_t begin, size_t end, const std::u16string& with,
                 size_t lengthAfter) override {
        return Call('R', [&](Fault fault) {
            text.replace(begin, end - begin,
                         fault == kCut ? with.substr(0, with.size() / 2) : with);
            return text.size() == lengthAfter;
        });
    }
    bool TrySetText(const std::u16string& with) override {
        return Call('S', [&](Fault fault) {
            text = fault == kCut ? with.substr(0, with.size() / 2) : with;
            return text.size() == with.size();
        });
    }
    size_t Length() override { return text.size(); }
    void PlaceCaret(size_t offset) override { caret = offset; }

private:
    // The call with its fault, counting Replace and TrySetText together from the first. The
    // string operations keep the text as it was when they run out of memory.
    template <class Write>
    bool Call(char call, Write&& write) {
        const size_t at = calls.size();
        calls += call;
        const Fault fault = at < faults_.size() ? faults_[at] : kNone;
        try {
            if (fault == kThrow) throw std::bad_alloc();
            return fault != kRefuse && write(fault);
        } catch (const std::bad_alloc&) {
            threw = true;
            throw;
        }
    }

    std::vector<Fault> faults_;
};

}  // namespace unittest
