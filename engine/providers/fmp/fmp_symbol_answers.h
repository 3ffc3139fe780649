#pragma once
// The fields of an FMP symbol that FMP's own dated tables answer (ratios, key metrics, growth,
// estimates, analyst ratings, splits), and the data kind FMP's updater fetches for a dated field
// still without a row.

#include <memory>

#include "engine/historic/source_traits/provider_symbol_answers.h"

class CFMPPeriodAnswers;

class CFMPSymbolAnswers : public CProviderSymbolAnswers {
  public:
    explicit CFMPSymbolAnswers(const CString& symbol);
    ~CFMPSymbolAnswers() override;

    bool ServesAtDate(std::int32_t fieldId) const override;
    Outcome AnswerAtDate(std::int32_t fieldId, std::int32_t date, CFieldAnswer& answer) override;
    bool HoldsRows(std::int32_t fieldId) override;
    std::int32_t DataKindToFetch(std::int32_t fieldId) const override;

  private:
    std::unique_ptr<CFMPPeriodAnswers> periods_;
};
