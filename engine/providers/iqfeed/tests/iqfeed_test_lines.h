#pragma once
// IQFeed level-1 lines for tests: comma-separated fields, the last one empty, and a line feed.

#include <map>
#include <string>

namespace jov::test {

// A "Q" line (positions up to 69) whose fields are empty except those given by position.
inline std::string IQFeedLine(const std::map<int, std::string>& fields, char letter = 'Q',
                              int lastPosition = 69) {
    std::string line(1, letter);
    for (int position = 1; position <= lastPosition; ++position) {
        line += ',';
        auto found = fields.find(position);
        if (found != fields.end()) line += found->second;
    }
    return line + "\n";
}

// An "F" line: positions 1 to 57 and the empty position 58.
inline std::string IQFeedFundamentalLine(const std::map<int, std::string>& fields) {
    return IQFeedLine(fields, 'F', 58);
}

}  // namespace jov::test
