// String lists: the abstract line list that controls expose as Lines, and the plain
// in-memory TStringList. Both character widths, like the string routines.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "vcl/exceptions.h"
#include "vcl/sysutils.h"

namespace vcl {

template <class CharT>
class TStrings {
public:
    using StringType = String<CharT>;

    TStrings() = default;
    TStrings(const TStrings&) = delete;
    TStrings& operator=(const TStrings&) = delete;
    virtual ~TStrings() = default;

    virtual int Count() const = 0;
    // Line index, without its line break. An index outside 0..Count()-1 throws.
    virtual StringType Get(int index) const = 0;
    // Both take the line by value, so that a caller's temporary moves in without a copy.
    virtual void Put(int index, StringType text) = 0;
    // Appends a line and returns its index.
    virtual int Add(StringType text) = 0;
    virtual void Clear() = 0;

    StringType operator[](int index) const { return Get(index); }

    // Nest by a counter; only the outermost pair reaches SetUpdateState. BeginUpdate counts
    // only once the state has changed, so a failed BeginUpdate leaves nothing suspended;
    // EndUpdate counts down first, so a failed resume (a write-back) still ends the update.
    void BeginUpdate() {
        if (updateCount_ == 0) SetUpdateState(true);
        ++updateCount_;
    }
    void EndUpdate() {
        if (updateCount_ > 0 && --updateCount_ == 0) SetUpdateState(false);
    }
    bool Updating() const { return updateCount_ > 0; }

protected:
    // Called with true when updates are first suspended, with false when they resume.
    virtual void SetUpdateState(bool /*updating*/) {}

    void CheckIndex(int index) const {
        if (index < 0 || index >= Count()) {
            throw EStringListError(u"List index out of bounds (" + IntToStr<char16_t>(index) +
                                   u")");
        }
    }

private:
    int updateCount_ = 0;
};

// Unsorted, duplicates allowed: lines stay in the order they were added.
template <class CharT>
class TStringList : public TStrings<CharT> {
public:
    using typename TStrings<CharT>::StringType;

    int Count() const override { return static_cast<int>(items_.size()); }
    StringType Get(int index) const override {
        this->CheckIndex(index);
        return items_[static_cast<size_t>(index)];
    }
    void Put(int index, StringType text) override {
        this->CheckIndex(index);
        items_[static_cast<size_t>(index)] = std::move(text);
    }
    int Add(StringType text) override {
        items_.push_back(std::move(text));
        return Count() - 1;
    }
    void Clear() override { items_.clear(); }

private:
    std::vector<StringType> items_;
};

}  // namespace vcl
