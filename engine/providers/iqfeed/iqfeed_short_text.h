#pragma once
// CIQFeedShortText: a short ASCII field of an IQFeed line (a time, a date, content flags) kept
// inside the message record. A level-1 line carries a dozen of them; a heap string each would
// cost more than reading the rest of the line. A longer text is cut to the capacity.

#include <algorithm>
#include <string_view>

template <int Capacity>
class CIQFeedShortText {
  public:
    void Assign(const char* text, int length) {
        length_ = std::clamp(length, 0, Capacity);
        std::copy(text, text + length_, text_);
    }

    std::string_view View() const { return {text_, static_cast<size_t>(length_)}; }
    int GetLength() const { return length_; }
    bool IsEmpty() const { return length_ == 0; }

  private:
    char text_[Capacity] = {};
    int length_ = 0;
};
