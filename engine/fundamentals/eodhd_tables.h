#pragma once
// The table wrappers of the EODHD database layouts, also serving the tables that the FMP,
// Tradier and Schwab databases share with it. Each wrapper declares its layout's columns; with
// an owner it binds them to the open table and gets key column 0 and date column 1 where the
// select-by-key loaders need them.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/database/table_base.h"
#include "engine/fundamentals/eodhd_layout.h"

class CVDBTableEODHDLayout : public CVDBTableBase {
  public:
    // With no owner the wrapper only declares the table (for creating it).
    CVDBTableEODHDLayout(CVDBDatabase* owner, const CEODHDLayout& layout, const wchar_t* tableName);
    void CreateSchema() override;
    const CEODHDLayout& Layout() const { return layout_; }

  private:
    const CEODHDLayout& layout_;
    const wchar_t* name_;
};

#define JOV_EODHD_TABLE(Class, layoutName)                                                                   \
    class Class : public CVDBTableEODHDLayout {                                                              \
      public:                                                                                                \
        explicit Class(CVDBDatabase* owner)                                                                  \
            : CVDBTableEODHDLayout(owner, eodhd_layouts::layoutName, eodhd_layouts::layoutName.tableName) {} \
    };
JOV_EODHD_TABLE(CVDBTableHistEODHDSymbols, kSymbols)
JOV_EODHD_TABLE(CVDBTableHistEODHDEarnings, kEarnings)
JOV_EODHD_TABLE(CVDBTableHistEODHDEarnings_Y, kEarningsY)
JOV_EODHD_TABLE(CVDBTableHistEODHDEarningsTrend, kEarningsTrend)
JOV_EODHD_TABLE(CVDBTableEODHDOther, kOther)
JOV_EODHD_TABLE(CVDBTableShortInterest, kShortInterest)
JOV_EODHD_TABLE(CVDBTableMarketCap, kMarketCap)
JOV_EODHD_TABLE(CVDBTableEODHDOptionDate, kOptionDate)
JOV_EODHD_TABLE(CVDBTableEODHDOptionSymbols, kOptionSymbols)
JOV_EODHD_TABLE(CVDBTableEODHDConstituents, kConstituents)
JOV_EODHD_TABLE(CVDBTableEODHDConstituentsHistoric, kConstituentsHistoric)
JOV_EODHD_TABLE(CVDBTableHistoricBulk, kBulkHistoric)
JOV_EODHD_TABLE(CVDBTableEODHDDividends, kDividends)
JOV_EODHD_TABLE(CVDBTableInsiderTransactions, kInsiderTransactions)
#undef JOV_EODHD_TABLE

// Posted to the engine window once the updater has written to its database: the EODHD window
// then re-queries all its grids.
inline constexpr unsigned kEODHDRequeryMessage = 1053;

// The updater's job log; it posts the EODHD window's re-query once per wrapper.
class CVDBTableEODHDMaster : public CVDBTableEODHDLayout {
  public:
    explicit CVDBTableEODHDMaster(CVDBDatabase* owner)
        : CVDBTableEODHDLayout(owner, eodhd_layouts::kMaster, eodhd_layouts::kMaster.tableName) {}
    // The first call posts the engine window's re-query of the EODHD grids. True when a stop is
    // asked for and the historical connection of EODHD is already gone.
    bool NotifyWindowOnce(bool stop, bool historicalsClosed);
    bool windowNotified = false;
};

// A statement pair: 'b', 't' and 'c' name the quarterly table, any other code the yearly one.
class CVDBTableStatement : public CVDBTableEODHDLayout {
  public:
    CVDBTableStatement(CVDBDatabase* owner, const CEODHDLayout& layout, std::int32_t periodKind,
                       wchar_t quarterly);
    std::int32_t GetPeriodKind() const { return periodKind_; }

  private:
    std::int32_t periodKind_;
};

class CVDBTableBalanceSheet : public CVDBTableStatement {
  public:
    CVDBTableBalanceSheet(CVDBDatabase* owner, std::int32_t periodKind)
        : CVDBTableStatement(owner, eodhd_layouts::kBalanceSheet, periodKind, L'b') {}
};
class CVDBTableIncomeStatement : public CVDBTableStatement {
  public:
    CVDBTableIncomeStatement(CVDBDatabase* owner, std::int32_t periodKind)
        : CVDBTableStatement(owner, eodhd_layouts::kIncomeStatement, periodKind, L't') {}
};
class CVDBTableCashFlow : public CVDBTableStatement {
  public:
    CVDBTableCashFlow(CVDBDatabase* owner, std::int32_t periodKind)
        : CVDBTableStatement(owner, eodhd_layouts::kCashFlow, periodKind, L'c') {}
};

// One table of a database kind's set: its name and how to build its wrapper on an open database
// (or, with no owner, the declaration that creates it).
struct CEODHDTableSetMember {
    const wchar_t* name;
    std::unique_ptr<CVDBTableBase> (*make)(CVDBDatabase* owner);
};

// The tables of this subsystem that a database of the kind (4 EODHD, 5 FMP, 6 Schwab, 7 Tradier)
// holds, in creation order, with the framework's tables of the set in their places.
std::span<const CEODHDTableSetMember> EODHDTablesOfKind(std::int32_t kind);

// Hands the four provider kinds' sets to the database framework's creation of new files.
void RegisterEODHDTableSets();

// The shared member of that table name (as any kind's set holds it), or null.
const CEODHDTableSetMember* FindEODHDTableSetMember(const wchar_t* name);
// Lets the subsystem that owns a provider's own tables give that kind's whole set, in creation
// order (at most 40 tables), before any database of the kind is opened; it replaces the set
// above for the wrappers and the creation of new files.
void ReplaceEODHDTableSetOfKind(std::int32_t kind, std::vector<CEODHDTableSetMember> members);
