#pragma once
// CIQFeedShortText: a short ASCII field of an IQFeed line (a time, a date, content flags) kept
// inside the message record. A level-1 line carries a dozen of them; a heap string each would
// cost more than reading the rest of the line. A longer text is cut to the capacity.

#include <algorithm>
#include <cstring>
#include <string_view>

template <int Capacity>
class CIQFeedShortText {
  public:
    void Assign(const char* text, int length) {
        length_ = std::clamp(length, 0, Capacity);
        // A dozen short copies per line: in words and fixed-size pieces, which compile to plain
        // moves, rather than a library call each.
        int at = 0;
        for (; length_ - at >= 8; at += 8) std::memcpy(text_ + at, text + at, 8);
        if (length_ - at >= 4) {
            std::memcpy(text_ + at, text + at, 4);
            at += 4;
        }
        if (length_ - at >= 2) {
            std::memcpy(text_ + at, text + at, 2);
            at += 2;
        }
        if (length_ - at >= 1) text_[at] = text[at];
    }

    std::string_view View() const { return {text_, static_cast<size_t>(length_)}; }
    int GetLength() const { return length_; }
    bool IsEmpty() const { return length_ == 0; }

  private:
    char text_[Capacity] = {};
    int length_ = 0;
};
