#pragma once
// What a history record's bar store asks of the standard indicator set that computes the
// indicator columns while the bars are walked: it counts, takes every row in date order and
// writes its outputs into the record. The set itself lives above the database layer.

#include <cstdint>

class CDateIndex;
class CVDBRecHistData;

class IHistIndicatorSet {
  public:
    virtual ~IHistIndicatorSet() = default;

    // Feeds one row (the stored or just written bar of that date).
    virtual void AddBar(std::int32_t date, double open, double close, double high, double low,
                        double volume) = 0;
    // Writes the outputs for the last row fed into the record, marking only what differs.
    virtual void StoreResults(CVDBRecHistData& record) = 0;
    // Ends the pass of every calculator of the set.
    virtual void FinishCalculators() = 0;
    // The symbol's date index that the walk fills; null when the set keeps none.
    virtual CDateIndex* DateIndex() = 0;

    std::int32_t retrieved = 0;
    std::int32_t added = 0;
    std::int32_t changed = 0;
    std::int32_t rewritten = 0;
};
