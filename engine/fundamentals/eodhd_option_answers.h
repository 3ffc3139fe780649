#pragma once
// The option answers of one symbol of a database that keeps option chains (EODHD 1031, Tradier
// 1002, Schwab 1028): the expiry fields from the symbol's OptionDate rows positioned on the
// request's date, and the strike look-ups and contract fields from the OptionSymbols rows of
// that expiry. The records are made at their first use and kept for the rest of the pass; the
// contract record is replaced when the requested expiry changes.

#include <cstdint>
#include <memory>

#include "engine/database/field_answer.h"
#include "platform/win/cstring.h"

class CVDBRecEODHDOptionDate;
class CVDBRecEODHDOptionSymbols;

class CEODHDOptionAnswers {
  public:
    CEODHDOptionAnswers(std::int32_t sourceId, CString symbolKey);
    ~CEODHDOptionAnswers();

    static bool IsExpiryField(std::int32_t fieldId);

    // Answers the option field at the date (an expiry day, or a negative count of expiries from
    // the latest) with the strike parameter p0 and the side p1 (0 the call, else the put). False
    // with the answer untouched when an expiry field's table is not open, so that it waits for
    // the updater.
    bool AnswerAtDate(std::int32_t fieldId, std::int32_t date, std::int32_t p0, std::int32_t p1,
                      CFieldAnswer& answer);
    // Whether the symbol has any stored expiry (false too when the table is not open).
    bool HasExpiries();

  private:
    CVDBRecEODHDOptionDate* Expiries();
    // Positions the expiry record on the date once per date; false when it has no such expiry.
    bool OnExpiry(std::int32_t date);
    // The contracts of the expiry record's current expiry, ordered by strike; null when none.
    CVDBRecEODHDOptionSymbols* Contracts();
    bool AnswerStrikeField(std::int32_t fieldId, std::int32_t p0, std::int32_t p1, CFieldAnswer& answer);

    std::int32_t sourceId_;
    CString symbolKey_;
    bool tableOpen_ = false;
    bool expiriesMade_ = false;
    std::unique_ptr<CVDBRecEODHDOptionDate> expiries_;
    bool positioned_ = false;
    std::int32_t positionedDate_ = 0;
    bool onExpiry_ = false;
    std::unique_ptr<CVDBRecEODHDOptionSymbols> contracts_;
    std::int32_t contractsDay_ = 0;
};
