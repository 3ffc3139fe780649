#pragma once
// Trades whose price is no number, as a provider that answers garbage sends them, and the check
// that a watched cell shows no other value while they come.

#include <chrono>
#include <functional>
#include <string>

#include "tests/integration/program_process.h"

namespace jov::test {

// Prices that are no number at all: a text that only starts with one, a word, true, an object.
inline constexpr const char* kPricesThatAreNoNumber[] = {R"("12abc")", R"("abc")", "true", "{}"};

// Sends each of those prices (through `send`) about once a second for the span, reading the
// watch's lines meanwhile; true when the cell printed no line in that time.
inline bool CellStaysWhileGarbledPricesCome(ProgramProcess& watch, const std::string& cell,
                                            std::chrono::seconds span,
                                            const std::function<void(const char* price)>& send) {
    const std::size_t shownBefore = watch.OutputSoFar().size();
    for (const auto until = std::chrono::steady_clock::now() + span;
         std::chrono::steady_clock::now() < until;) {
        for (const char* price : kPricesThatAreNoNumber) send(price);
        watch.ReadLine(std::chrono::seconds(1));
    }
    return watch.OutputSoFar().find(cell + "\t", shownBefore) == std::string::npos;
}

}  // namespace jov::test
