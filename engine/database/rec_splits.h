#pragma once
// The record of a symbol's splits: the answer values of the split field ids and the merges of
// each provider's split items.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/database/rec_corporate_action.h"
#include "engine/database/table_hist_splits.h"
#include "engine/model/bars/corporate_action_items.h"

class CVDBRecSplits : public CVDBRecCorporateAction {
  public:
    CVDBRecSplits();

    // A record over the symbol's rows, holding the table lock until it is freed.
    static std::unique_ptr<CVDBRecSplits> CreateForSymbol(CVDBTableHistSplits* table, std::int32_t symbolId,
                                                          bool& found);

    // Items of one date: the first is the primary, every further one the second split, which
    // also takes the primary's place while the primary's factor is 1.
    MergeResult MergeFromSymbolBlock(const std::vector<CSplitItem>& items);
    // The first item of a date only: factor and reason.
    MergeResult MergeFromTradier(const std::vector<CSplitItem>& items);
    // The first item of a date only: factor, empty reason.
    MergeResult MergeFromList(const std::vector<CSplitItem>& items);
    // Every item, a factor of 1 included.
    MergeResult MergeFromEODHD(const std::vector<CSplitItem>& items);

    bool GetValueByFieldId(std::int32_t fieldId, CFieldAnswer& cell) override;

  private:
    static constexpr int kReasonLength = 255;
};
