#pragma once
// The documented lines of the local IQFeed client kept in tests/data/iqfeed, as the fake client
// sends them.

#include <sstream>
#include <string>
#include <vector>

#include "tests/integration/formula_table.h"

namespace jov::test {

// The lines of a file of tests/data/iqfeed, without their line ends.
inline std::vector<std::string> IQFeedClientLines(const std::string& file) {
    std::vector<std::string> lines;
    std::istringstream text(ReadTestData("iqfeed/" + file));
    for (std::string line; std::getline(text, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace jov::test
