#pragma once
// A provider's own answers of a symbol's fields that its own tables hold rather than the historic
// database (company data, index constituents and membership, dated ratios, metrics and splits).
// One is made for each symbol answer, so it may keep the symbol's rows for the rest of the pass.

#include <cstdint>

#include "engine/database/field_answer.h"
#include "platform/win/cstring.h"

class CProviderSymbolAnswers {
  public:
    enum class Outcome {
        kChanged,         // the answer was written and changed
        kUnchanged,       // the answer stands as it was
        kSymbolNotListed  // the provider's tables do not hold the symbol
    };
    virtual ~CProviderSymbolAnswers() = default;
    // Whether the provider answers this undated field for its source, and the answer from its
    // tables, with the request row's two numbers and its text.
    virtual bool ServesUndated(std::int32_t /*fieldId*/) const { return false; }
    virtual Outcome AnswerUndated(std::int32_t /*fieldId*/, std::int32_t /*p0*/, std::int32_t /*p1*/,
                                  const CString& /*text*/, CFieldAnswer& /*answer*/) {
        return Outcome::kUnchanged;
    }
    // Whether the provider answers this dated field for its source, and the answer at the date;
    // kUnchanged with the answer untouched while the field's table is not open yet.
    virtual bool ServesAtDate(std::int32_t /*fieldId*/) const { return false; }
    virtual Outcome AnswerAtDate(std::int32_t /*fieldId*/, std::int32_t /*date*/, CFieldAnswer& /*answer*/) {
        return Outcome::kUnchanged;
    }
    // Whether the field's table holds any row of the symbol: a field of a symbol with none waits
    // while the symbol's data are still on their way. True where nothing is to be waited for.
    virtual bool HoldsRows(std::int32_t /*fieldId*/) { return true; }
    // The data kind the provider's updater fetches for a dated field still without an answer
    // (the symbol record keeps the request until a history fetch brings it); -1 for none.
    virtual std::int32_t DataKindToFetch(std::int32_t /*fieldId*/) const { return -1; }
};
