#pragma once
// What the quote layer and the history downloads see of a stored intraday day: a block of bars by
// slot, and a finished retrieval's blocks. It lies with the day types, below the quote layer, so
// that the day, the database and the quotes share it without the day depending on the quotes.

#include <memory>
#include <vector>

// One intraday day block of the history store (bars by slot).
class IIntradayDayBlock {
  public:
    virtual ~IIntradayDayBlock() = default;
    // -1 when the block holds no bar.
    virtual int FirstUsedSlot() const = 0;
    virtual int UsedCount() const = 0;
    virtual int Capacity() const = 0;
    // A copy that keeps only the used slots.
    virtual std::unique_ptr<IIntradayDayBlock> CompactCopy() const = 0;
};

// A finished history retrieval: day blocks, oldest first. The receiver takes the blocks.
struct CIntradayHistoryRetrieval {
    std::vector<std::unique_ptr<IIntradayDayBlock>> days;
};
