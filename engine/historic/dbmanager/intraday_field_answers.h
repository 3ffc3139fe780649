#pragma once
// What the answers of a historic database ask of a symbol's intraday store: the value of an
// intraday field at a day and time of its bars. The store lives with the intraday layer, which
// builds on this one, so the answers reach it through this seam.

#include <cstdint>

#include "engine/database/field_answer.h"
#include "engine/historic/dbmanager/hist_request_params.h"

class IIntradayFieldAnswers {
  public:
    virtual ~IIntradayFieldAnswers() = default;
    // Answers the field for the day (0 the live day, -x counted back over the stored days) at
    // the parameters' time, bar interval and trading hours; true when the answer changed, false
    // as well when no bar answers it.
    virtual bool AnswerField(std::int32_t fieldId, std::int32_t day, std::int32_t indicatorKind,
                             const CHistoricalsJOV2SymbolInfoParams& params, CFieldAnswer& answer) = 0;
};
