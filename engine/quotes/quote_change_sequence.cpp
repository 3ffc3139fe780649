#include "engine/quotes/quote_change_sequence.h"

#include <atomic>
#include <random>

namespace {

std::atomic<std::uint32_t>& Sequence() {
    static std::atomic<std::uint32_t> sequence{std::random_device{}()};
    return sequence;
}

}  // namespace

std::uint32_t QuoteChangeSequence() { return Sequence().load(std::memory_order_acquire); }

void NoteQuoteChange() { Sequence().fetch_add(1, std::memory_order_acq_rel); }
