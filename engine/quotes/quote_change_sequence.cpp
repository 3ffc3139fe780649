#include "engine/quotes/quote_change_sequence.h"

#include <atomic>
#include <random>

namespace {

std::atomic<std::uint32_t>& Sequence() {
    static std::atomic<std::uint32_t> sequence{std::random_device{}()};
    return sequence;
}

// The open batches of this thread and whether a change was noted inside them.
struct CBatchState {
    int depth = 0;
    bool pending = false;
};

thread_local CBatchState tBatch;

void MoveSequence() { Sequence().fetch_add(1, std::memory_order_acq_rel); }

}  // namespace

std::uint32_t QuoteChangeSequence() { return Sequence().load(std::memory_order_acquire); }

void NoteQuoteChange() {
    CBatchState& batch = tBatch;
    if (batch.depth > 0) {
        batch.pending = true;
        return;
    }
    MoveSequence();
}

CQuoteChangeBatch::CQuoteChangeBatch() { ++tBatch.depth; }

CQuoteChangeBatch::~CQuoteChangeBatch() {
    CBatchState& batch = tBatch;
    if (--batch.depth > 0 || !batch.pending) return;
    batch.pending = false;
    MoveSequence();
}
