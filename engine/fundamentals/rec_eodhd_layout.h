#pragma once
// The record of one row of an EODHD layout: one typed value per column (column 0 the symbol,
// column 1 the period or event date), filled from a provider item by the layout's column table,
// answered by catalogue field id, and merged list-wise into a symbol's stored rows.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/database/kit/kit_statement.h"
#include "engine/database/kit/kit_value.h"
#include "engine/database/rec_base.h"
#include "engine/fundamentals/eodhd_answer_fields.h"
#include "engine/fundamentals/eodhd_layout.h"

class CVDBRecEODHDLayout : public CVDBRecBase {
  public:
    // What a merge does with a stored row whose values an item changes.
    enum class StoredChange { kUpdateRow, kRebuild };

    CVDBRecEODHDLayout(const CEODHDLayout& layout, StoredChange storedChange);
    ~CVDBRecEODHDLayout() override;

    // Copies the item's fields into the columns that the layout's EODHD sources name (never the
    // key columns); true when any column now carries a change.
    bool FillFromEODHD(const CEODHDEntry& entry);
    // The same for the columns from first to last only (one side of a two-sided row).
    bool FillColumnsFromEODHD(const CEODHDEntry& entry, std::int32_t first, std::int32_t last);
    // Clears every column and starts a new row of the record's symbol with that date.
    void StartNewRow(std::int32_t day);

    // Merges the items, in list order, into the selected rows of the record's symbol in date
    // order: a stored row whose date differs ends the merge with false; so does a changed value
    // when the record rebuilds on changes, else the row is updated; items beyond the stored rows
    // are added. Stored rows beyond the list stay. True when the whole list went through.
    // A record that reads lists newest first (WalksStoredFromNewest) walks the stored rows from
    // the newest, so that a list that only grew at its older end adds just those rows.
    bool MergeList(std::span<const CEODHDEntry* const> entries);

    bool GetValueByFieldId(std::int32_t fieldId, CFieldAnswer& cell) override;
    // Answers the column's value: a number, or a text; 0 with status 3 for a column not held.
    bool AnswerColumn(std::int32_t column, CFieldAnswer& cell);
    // Answers the field on the symbol's row dated on or before the date (a negative date counts
    // rows from the newest, -1). Each column's values are read for all the symbol's rows in one
    // select at their first use and kept, so a series of dates costs one read per column. A date
    // without such a row answers status 206.
    bool AnswerFieldAtDate(const CString& symbol, std::int32_t fieldId, std::int32_t date,
                           CFieldAnswer& cell);
    // Whether the symbol has any row for the field's column (read as AnswerFieldAtDate reads it);
    // for a field without a column of its own, any row at all.
    bool HoldsRowsOf(const CString& symbol, std::int32_t fieldId);

    double GetDouble(std::int32_t column) const;
    std::int32_t GetLong(std::int32_t column) const;
    CString GetText(std::int32_t column) const;
    std::int32_t GetDate() const { return GetLong(1); }
    bool HasChanges() const { return Values().IsAnyChanged() || Values().IsNewRecord(); }
    const CEODHDLayout& Layout() const { return layout_; }

  protected:
    // Writes the row when anything changed.
    void StoreWhenChanged();
    // Runs the select with its bound values under the table's lock, handing each row to the
    // callback; false without an open table.
    bool ForEachSelectedRow(const std::string& sql, std::initializer_list<jov::database::kit::KitValue> binds,
                            const std::function<void(jov::database::kit::KitStatement&)>& row);
    // Answers the column with a value read from the table (the record's value of the column
    // becomes it); 0 with status 3 for a column not held.
    bool AnswerReadValue(std::int32_t column, const jov::database::kit::KitValue& value, CFieldAnswer& cell);
    // Which provider's source of a column the fills follow (FMP records take the FMP sources).
    virtual const CEODHDColumnSource& SourceOf(const CEODHDColumn& column) const { return column.eodhd; }
    // Whether MergeList lays the list over the stored rows from the newest one.
    virtual bool WalksStoredFromNewest(std::span<const CEODHDEntry* const> entries) const {
        (void)entries;
        return false;
    }

  private:
    // The entry's field index per column source (first and second key), for the entry's keys.
    const std::vector<std::pair<int, int>>& KeyIndexesFor(std::span<const CEODHDKey> keys);

    // One column of the symbol's rows in date order.
    struct Series {
        std::vector<std::int32_t> dates;
        std::vector<jov::database::kit::KitValue> values;
    };
    const Series& SeriesOf(const CString& symbol, std::int32_t column);

    const CEODHDLayout& layout_;
    StoredChange storedChange_;
    CString seriesSymbol_;
    std::map<std::int32_t, Series> series_;
    // The column values, one array per kind (sized once, so the registered pointers stay valid).
    std::vector<CVDBFieldValNewCString> texts_;
    std::vector<CVDBFieldValNewDouble> doubles_;
    std::vector<CVDBFieldValNewLong> longs_;
    std::vector<CVDBFieldValNewBool> bools_;
    const CEODHDKey* resolvedFor_ = nullptr;
    const std::vector<std::pair<int, int>>* resolved_ = nullptr;
};

// The records of the layouts; each holds only what differs.
class CVDBRecStatement : public CVDBRecEODHDLayout {
  public:
    // The table's period kind: lower case the quarterly table, upper case the yearly one.
    CVDBRecStatement(const CEODHDLayout& layout, std::int32_t periodKind)
        : CVDBRecEODHDLayout(layout, StoredChange::kUpdateRow), periodKind_(periodKind) {}
    std::int32_t GetPeriodKind() const { return periodKind_; }

  private:
    std::int32_t periodKind_;
};

class CVDBRecBalanceSheet : public CVDBRecStatement {
  public:
    explicit CVDBRecBalanceSheet(std::int32_t periodKind)
        : CVDBRecStatement(eodhd_layouts::kBalanceSheet, periodKind) {}
};
class CVDBRecIncomeStatement : public CVDBRecStatement {
  public:
    explicit CVDBRecIncomeStatement(std::int32_t periodKind)
        : CVDBRecStatement(eodhd_layouts::kIncomeStatement, periodKind) {}
};
class CVDBRecCashFlow : public CVDBRecStatement {
  public:
    explicit CVDBRecCashFlow(std::int32_t periodKind)
        : CVDBRecStatement(eodhd_layouts::kCashFlow, periodKind) {}
};

class CFMPData_Earnings;
class CFMPData_InsiderTrading;

// The quarterly earnings: a changed value rebuilds the symbol's rows like a date mismatch.
class CVDBRecEODHDEarnings : public CVDBRecEODHDLayout {
  public:
    CVDBRecEODHDEarnings() : CVDBRecEODHDLayout(eodhd_layouts::kEarnings, StoredChange::kRebuild) {}
    // The per-item store of the earnings calendar: finds the symbol's row of the item's period
    // and updates it, or adds it. True when a row was added or changed.
    bool StoreCalendarEntry(const CString& symbol, const CEODHDEntry& entry, bool& added);

    // FMP's earnings (defined with the FMP items). A row is keyed by the fiscal period end, or
    // by the report date when FMP sends no period end, as the EODHD rows are keyed by period.
    // Starts a new row of the symbol from the item; the currency stays empty.
    void FillFromFMP(const CString& symbol, const CFMPData_Earnings& item);
    // Writes the item's changed values into the held row (never the key, never the currency);
    // true when anything changed.
    bool UpdateFromFMP(const CFMPData_Earnings& item);
    // The per-item store of FMP's per-symbol and bulk earnings answers; true when a row was
    // added or changed.
    bool StoreFMPEntry(const CString& symbol, const CFMPData_Earnings& item, bool& added);

  private:
    void SetFMPValues(const CFMPData_Earnings& item);
};

// A record that adds nothing to its layout's.
template <const CEODHDLayout& kLayout, CVDBRecEODHDLayout::StoredChange kStoredChange>
class CVDBRecOfLayout : public CVDBRecEODHDLayout {
  public:
    CVDBRecOfLayout() : CVDBRecEODHDLayout(kLayout, kStoredChange) {}
};

// Yearly earnings and the earnings trend rebuild a symbol's rows on a changed value.
using CVDBRecEODHDEarnings_Y =
    CVDBRecOfLayout<eodhd_layouts::kEarningsY, CVDBRecEODHDLayout::StoredChange::kRebuild>;
using CVDBRecEODHDEarningsTrend =
    CVDBRecOfLayout<eodhd_layouts::kEarningsTrend, CVDBRecEODHDLayout::StoredChange::kRebuild>;

// A dated history that a retrieval replaces as a whole: the caller deletes the symbol's stored
// rows, then appends the provider's list.
class CVDBRecDatedHistory : public CVDBRecEODHDLayout {
  protected:
    using CVDBRecEODHDLayout::CVDBRecEODHDLayout;
    // One new row of the record's symbol per item, in list order, never looking for a stored
    // one (two items of one date make two rows): setRow(item) starts the row with the item's
    // date and sets its values. lastDate becomes the date of the last item; the count of items.
    template <class Items, class SetRow>
    int AppendRows(const Items& items, std::int32_t& lastDate, SetRow setRow) {
        lastDate = 0;
        int count = 0;
        for (const auto& item : items) {
            setRow(*item);
            lastDate = GetDate();
            StoreWhenChanged();
            ++count;
        }
        return count;
    }
    // Starts a new row of the record's symbol and date and sets the value columns.
    void SetDatedRow(std::int32_t day, std::initializer_list<std::pair<std::int32_t, double>> values);
};

struct CEODHDData_ShortInterest;
struct CEODHDData_MarketCap;

// Short interest by settlement date: 70150 the date, 70151 the short interest, 70152 the volume.
class CVDBRecEODHDShortInterest : public CVDBRecDatedHistory {
  public:
    enum Column : std::int32_t { kDate = 1, kShortInterest = 2, kVolume = 3 };
    CVDBRecEODHDShortInterest()
        : CVDBRecDatedHistory(eodhd_layouts::kShortInterest, StoredChange::kUpdateRow) {}
    int AppendEODHD(const CEODHDList<CEODHDData_ShortInterest>& items, std::int32_t& lastDate);
};

// Market capitalisation by date: 70160 the date, 70161 the value.
class CVDBRecMarketCap : public CVDBRecDatedHistory {
  public:
    enum Column : std::int32_t { kDate = 1, kMarketCap = 2 };
    CVDBRecMarketCap() : CVDBRecDatedHistory(eodhd_layouts::kMarketCap, StoredChange::kUpdateRow) {}
    int AppendEODHD(const CEODHDList<CEODHDData_MarketCap>& items, std::int32_t& lastDate);
    // FMP's list: items that carry their day (dateDay) and their value (field kMarketCap).
    template <class FMPItem>
    int AppendFMP(const std::vector<std::unique_ptr<FMPItem>>& items, std::int32_t& lastDate) {
        return AppendRows(items, lastDate, [this](const FMPItem& item) {
            SetDatedRow(item.dateDay, {{kMarketCap, item.At(FMPItem::kMarketCap).number}});
        });
    }
};

// Insider transactions: an item finds its stored row by eight of its values; rows are never
// deleted.
class CVDBRecInsiderTransactions : public CVDBRecEODHDLayout {
  public:
    CVDBRecInsiderTransactions()
        : CVDBRecEODHDLayout(eodhd_layouts::kInsiderTransactions, StoredChange::kUpdateRow) {}
    // Makes the last stored row of the symbol equal to the item in its searched columns the
    // record's row; false when there is none.
    bool FindEODHDRow(const CEODHDEntry& entry);
    // Fills the row (a new one when asked); true when any column changed.
    bool FillFromEODHD(const CEODHDEntry& entry, bool newRow);
    // Stores the entry on its row of the selected symbol's rows, or on a new one (added); true
    // when a row was added or changed.
    bool StoreEODHDItem(const CEODHDEntry& entry, bool& added);
    // Stores every entry on its own row or a new one. Always true.
    bool StoreEODHDList(std::span<const CEODHDEntry* const> entries);

    // The same for an FMP insider trade (defined with the FMP items): FMP's transaction date
    // is the row's date, its filing date the report date.
    bool FindFMPRow(const CFMPData_InsiderTrading& item);
    bool FillFromFMP(const CFMPData_InsiderTrading& item, bool newRow);
    // The FMP updater's store of one trade on the selected symbol's rows or on a new one
    // (added); true when a row was added or changed.
    bool StoreFMPItem(const CFMPData_InsiderTrading& item, bool& added);

  private:
    // The eight values that identify a stored trade, in the order the search narrows by (the
    // indexed date first): each is written the same way by the fill.
    struct RowMatch {
        std::int32_t day;
        CString ownerName;
        double amount;
        double price;
        double postAmount;
        std::int32_t transactionDay;
        CString acquiredDisposed;
        CString code;
    };
    // Makes the last stored row of the symbol that matches the current row; false when none.
    bool FindRow(const RowMatch& match);
};
