#pragma once
// The record of a historic database's HistDataIntraday table: one symbol's intraday days, one
// row per day holding the day as a block. It selects a symbol's rows in day order, loads their
// blocks into days, and merges a retrieval's days into the stored rows.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/database/rec_base.h"
#include "engine/database/table_hist_intraday.h"
#include "engine/model/intraday_day/intraday_day.h"

class CVDBRecHistSymbol;

// What a merge did: days seen, rows added, rows replaced, and the first and last day seen.
struct CIntradayMergeCounts {
    std::int32_t retrieved = 0;
    std::int32_t added = 0;
    std::int32_t changed = 0;
    std::int32_t firstDate = 0;
    std::int32_t lastDate = 0;
};

class CVDBRecHistIntraday : public CVDBRecBase {
  public:
    CVDBRecHistIntraday();

    static std::int64_t RowKey(std::int32_t symbolNumber, std::int32_t day) {
        return (static_cast<std::int64_t>(symbolNumber) << 32) + day;
    }
    // The symbol number of an intraday period code (the code itself when it carries no offset).
    static std::int32_t SymbolNumberOf(std::int32_t code);

    // Selects the rows of the symbol's days in day order, positioned on the first; the table
    // lock (the symbol record's when given) stays held until ReleaseLock. True when rows exist.
    bool SelectSymbol(std::int32_t code, CVDBRecHistSymbol* lockOwner = nullptr);
    bool SelectSymbol(CVDBRecHistSymbol& symbol);
    void ReleaseLock();
    // Moves to the next selected row and loads it; false past the last.
    bool NextRow();

    void Load() override;
    // The day read from the current row's block (null when the block was empty or refused);
    // the caller takes it.
    std::unique_ptr<CIntradayDay> TakeDay() { return std::move(day_); }
    // Writes a day with completed bars as a new row, or over the current row with `update`.
    // False when nothing was written.
    bool StoreDay(const CIntradayDay& day, bool update);
    // Writes a day with completed bars over the current row unless the row holds it already;
    // true when it was written.
    bool ReplaceDayIfChanged(const CIntradayDay& day);
    // Merges a retrieval's days (ascending) into the selected rows; today's and later days are
    // not stored. Releases the lock at the end.
    void MergeDays(const std::vector<std::unique_ptr<CIntradayDay>>& days, CIntradayMergeCounts& counts);

    std::int32_t SymbolNumber() const { return symbolNumber_; }
    std::int64_t Key() const { return key_; }
    std::int32_t RowSymbolNumber() const { return longA_; }
    std::int32_t RowDay() const { return longB_; }

  private:
    void LoadBlob(const jov::database::kit::KitValue& blob);
    bool StoreBlock(std::int32_t dayNumber, const std::string& block, bool update);
    // Whether the current row's stored block is `block`, byte for byte.
    bool CurrentRowHolds(const std::string& block);

    std::int32_t symbolNumber_ = 0;
    std::int64_t key_ = 0;
    std::int32_t longA_ = 0;
    std::int32_t longB_ = 0;
    std::unique_ptr<CIntradayDay> day_;
    std::int32_t position_ = -1;
    CVDBRecHistSymbol* lockOwner_ = nullptr;
};
