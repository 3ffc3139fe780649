#pragma once
// The record of the bar tables: it loads, finds and stores the rows of one symbol and period,
// merges a retrieval's bars into the stored rows in date order while the indicator set walks the
// symbol's whole history, and answers field ids and calculator inputs from the row it holds.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/database/rec_base.h"
#include "engine/database/table_hist_data.h"

class CHistoricBar;
class CHistoricBarSet;
class CVDBRecHistSymbol;
class IHistIndicatorSet;

class CVDBRecHistData : public CVDBRecBase {
  public:
    CVDBRecHistData();

    std::int32_t SetPeriodFromCode(std::int32_t code);
    std::int32_t GetPeriodKey() const;

    // Selects the symbol's rows, positioned on the first, and keeps the table lock held (the
    // symbol record's lock when one is given, so both rows change under one lock).
    bool SelectSymbol(CVDBRecHistSymbol* symbol, std::int32_t code);
    // Selects the symbol's rows that pass the filters, in the sort list's order or, without one,
    // newest first.
    void SelectForGrid(std::int32_t code, const CGridColumnFilterList* filters,
                       const CGridColDBSortList* sorts);
    bool ResolveDate(std::int32_t n, std::int32_t& date);
    bool GoToDate(std::int32_t n);

    void NewRow(std::int32_t date);
    void Load() override;
    bool Store();

    // Merges the bar set into the selected rows and feeds every row to the indicator set;
    // releases the table lock at the end. False when a row could not be stored: the walk stops
    // there, its own transaction (when the caller had none open) is rolled back and the date
    // index is left to be read again.
    bool StoreBars(const CHistoricBarSet* bars, std::int32_t sourceId, bool merge,
                   IHistIndicatorSet& indicators);

    // The loaded row's value of a catalogue field id; ids not served give 0 and set notServed.
    double GetValueByFieldId(std::int32_t fieldId, bool& notServed) const;
    double GetCalcInput(std::int32_t kind) const;

    // Column values by column (3 to 109).
    double Get(std::int32_t column) const;
    // Writes a value, marked changed only when it differs (by 1e-6 unless the held value is 0).
    bool Set(std::int32_t column, double value);

    std::int64_t GetRawKey() const { return rawKey_; }
    std::int32_t GetRawSymbolId() const { return rawSymbolId_; }
    std::int32_t GetRawDate() const { return rawDate_; }
    std::int32_t GetSymbolId() const { return symbolId_; }
    wchar_t GetPeriodLetter() const { return letter_; }
    bool HasUnsavedChanges() const;

  private:
    CVDBTableHistData* Table() const { return static_cast<CVDBTableHistData*>(GetTable()); }
    CVDBFieldValNew& Value(std::int32_t column) const;
    // Writes the bar's values; true when any of them changed.
    bool WriteListBar(const CHistoricBar& bar, std::int32_t sourceId, bool adjusted);
    void ReleaseLock();

    std::int64_t rawKey_ = 0;
    std::int32_t rawSymbolId_ = 0;
    std::int32_t rawDate_ = 0;
    std::array<CVDBFieldValNewDouble, hist_columns::kCount> doubles_;
    CVDBFieldValNewLong bbScore_;
    CVDBFieldValNewLong fveScore_;
    std::int32_t symbolId_ = 0;
    wchar_t letter_ = L'D';
    CVDBRecHistSymbol* lockOwner_ = nullptr;
};

// The closes of the record's selected rows from the newest back, at most `count` of them; none
// without a selection.
std::vector<double> NewestCloses(CVDBRecHistData& selected, std::size_t count);
