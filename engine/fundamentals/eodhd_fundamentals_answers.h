#pragma once
// The statement, earnings, insider, dividend, short-interest and market-cap answers of one
// symbol of a provider database that keeps the EODHD layouts (EODHD 1031, FMP 1037). Each
// table's record is made at its first use from the updater's table that the options store
// hands out, selected on the symbol and kept for the rest of the pass; a dated field reads the
// row dated on or before it (a negative date counts rows from the newest, -1).

#include <array>
#include <cstdint>
#include <memory>

#include "engine/database/field_answer.h"
#include "engine/fundamentals/rec_eodhd_layout.h"
#include "platform/win/cstring.h"

class CEODHDFundamentalsAnswers {
  public:
    CEODHDFundamentalsAnswers(std::int32_t sourceId, CString symbolKey);
    ~CEODHDFundamentalsAnswers();

    // Whether the source's database keeps the field's table.
    static bool Serves(std::int32_t sourceId, std::int32_t fieldId);

    // Answers the field at the date; false (the answer untouched) when the source's table is not
    // open, so that the field waits for its updater.
    bool AnswerAtDate(std::int32_t fieldId, std::int32_t date, CFieldAnswer& answer);
    // An earnings field (70200-70216) asked without a date, from the symbol's next pending report:
    // its date index (70213) and its fiscal date (70214); every other earnings field has no
    // value then (206), and without a pending report none has (3). False (the answer untouched)
    // when the source's table is not open.
    bool AnswerNextEarnings(std::int32_t fieldId, CFieldAnswer& answer);
    // Whether the field's table holds any row of the symbol; true for a table that is not open.
    bool HoldsRows(std::int32_t fieldId);

    // The total of the symbol's dividends 10155 or 10158 from one date or row index to another;
    // false when the source's table is not open.
    bool AnswerDividendTotal(std::int32_t fieldId, std::int32_t from, std::int32_t to, CFieldAnswer& answer);

  private:
    // clang-format off
    enum Table : size_t {
        kBalanceQ, kBalanceY, kIncomeQ, kIncomeY, kCashQ, kCashY, kEarnings, kEarningsY, kTrend, kInsider, kDividends,
        kShortInterest, kMarketCap, kTableCount
    };
    // clang-format on
    struct Slot {
        std::unique_ptr<CVDBRecEODHDLayout> record;
        bool made = false;
        bool selected = false;
    };
    static bool TableOf(std::int32_t sourceId, std::int32_t fieldId, Table& table);
    CVDBRecEODHDLayout* Record(Table table);
    // The record, selected on the symbol's rows at its first use.
    CVDBRecEODHDLayout* Selected(Table table);

    std::int32_t sourceId_;
    CString symbolKey_;
    std::array<Slot, kTableCount> slots_;
};
