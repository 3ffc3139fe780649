#pragma once
// IQFeed level-1 lines for tests: 70 comma-separated fields (the last one empty) and a line feed.

#include <map>
#include <string>

namespace jov::test {

// A "Q" line whose fields are empty except those given by position.
inline std::string IQFeedLine(const std::map<int, std::string>& fields, char letter = 'Q') {
    std::string line(1, letter);
    for (int position = 1; position < 70; ++position) {
        line += ',';
        auto found = fields.find(position);
        if (found != fields.end()) line += found->second;
    }
    return line + "\n";
}

}  // namespace jov::test
