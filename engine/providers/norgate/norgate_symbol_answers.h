#pragma once
// The company and index fields of a Norgate source's symbol: company fields from the symbol's
// row of the Norgate thread's table, index fields from the constituents table beside it.

#include <cstdint>
#include <memory>

#include "engine/historic/source_traits/provider_symbol_answers.h"

class CVDBRecNorgate;

class CNorgateSymbolAnswers : public CProviderSymbolAnswers {
  public:
    CNorgateSymbolAnswers(std::int32_t sourceId, const CString& symbol);
    ~CNorgateSymbolAnswers() override;

    bool ServesUndated(std::int32_t fieldId) const override;
    Outcome AnswerUndated(std::int32_t fieldId, std::int32_t p0, std::int32_t p1, const CString& text,
                          CFieldAnswer& answer) override;

  private:
    std::int32_t sourceId_;
    CString symbol_;
    // The symbol's row, loaded at the first field that needs it; null when not listed.
    std::unique_ptr<CVDBRecNorgate> row_;
    bool rowLoaded_ = false;
};
