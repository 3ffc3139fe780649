#pragma once
// The recorded IQFeed "Q" lines of the benchmarks, repeated to 100,000 lines.

#include <fstream>
#include <sstream>
#include <string>

inline constexpr int kIQFeedRecordedLineCount = 100000;

inline const std::string& IQFeedRecordedStream() {
    static const std::string stream = [] {
        std::ifstream file(JOV_TEST_DATA_DIR "/iqfeed/level1_q_lines.txt", std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        std::string lines = text.str(), all;
        for (size_t at = 0, count = 0; count < static_cast<size_t>(kIQFeedRecordedLineCount); ++count) {
            const size_t end = lines.find('\n', at);
            all.append(lines, at, end + 1 - at);
            at = end + 1 >= lines.size() ? 0 : end + 1;
        }
        return all;
    }();
    return stream;
}
