#include "engine/quotes/quote_change_sequence.h"

#include <atomic>
#include <random>

namespace {

std::atomic<std::uint32_t>& Sequence() {
    static std::atomic<std::uint32_t> sequence{std::random_device{}()};
    return sequence;
}

}  // namespace

namespace quote_change_detail {

constinit thread_local CBatchState tBatch;

void MoveSequence() { Sequence().fetch_add(1, std::memory_order_acq_rel); }

}  // namespace quote_change_detail

std::uint32_t QuoteChangeSequence() { return Sequence().load(std::memory_order_acquire); }
