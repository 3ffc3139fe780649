#pragma once
// The answers of one symbol from the FMP database's own dated tables (ratios, key metrics,
// growth, estimates, analyst ratings, splits) for the historical answers of the FMP source. Each
// table's record is made at its first use from the updater's table that the options store hands
// out and kept for the pass; a dated field reads the row dated on or before the date (a
// negative date counts rows from the newest), the date-index and valid-date fields come from
// the record's selection.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/database/field_answer.h"
#include "engine/fundamentals/rec_eodhd_layout.h"
#include "platform/win/cstring.h"

class CFMPPeriodAnswers {
  public:
    explicit CFMPPeriodAnswers(CString symbol);
    ~CFMPPeriodAnswers();

    // Whether one of these tables answers the field.
    static bool Serves(std::int32_t fieldId);
    // False (the answer untouched) when the field's table is not open, so that the field waits
    // for the FMP updater.
    bool AnswerAtDate(std::int32_t fieldId, std::int32_t date, CFieldAnswer& answer);
    // Whether the field's table holds any row of the symbol; true for a field of none of these
    // tables or a table that is not open.
    bool HoldsRows(std::int32_t fieldId);

  private:
    static constexpr size_t kTableCount = 15;
    struct Slot {
        std::unique_ptr<CVDBRecEODHDLayout> record;
        bool made = false;
        bool selected = false;
    };
    CVDBRecEODHDLayout* Record(size_t table);

    CString symbol_;
    std::array<Slot, kTableCount> slots_;
};
