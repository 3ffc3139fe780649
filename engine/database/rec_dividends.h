#pragma once
// The record of a symbol's dividends: the answer values of the dividend field ids and the
// merges of each provider's dividend items (several items of one ex-date are summed).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/database/rec_corporate_action.h"
#include "engine/database/table_hist_dividends.h"
#include "engine/model/bars/corporate_action_items.h"

class CVDBRecDividends : public CVDBRecCorporateAction {
  public:
    CVDBRecDividends();

    // A record over the symbol's rows, holding the table lock until it is freed.
    static std::unique_ptr<CVDBRecDividends> CreateForSymbol(CVDBTableHistDividends* table,
                                                             std::int32_t symbolId, bool& found);

    // The provider symbol block (type text from the type list when given, adjusted amounts).
    MergeResult MergeFromSymbolBlock(const std::vector<CDividendItem>& items);
    // The Tradier bundle: payment date, type text, amount.
    MergeResult MergeFromTradier(const std::vector<CDividendItem>& items);
    // The common list: payment, record and declaration dates too.
    MergeResult MergeFromList(const std::vector<CDividendItem>& items);

    bool GetValueByFieldId(std::int32_t fieldId, CFieldAnswer& cell) override;

  private:
    enum class Member { kSymbolBlock, kTradier, kList };
    MergeResult MergeItems(const std::vector<CDividendItem>& items, Member member);
};
