#pragma once
// Every stored insider transaction of one provider whose Date (not its transaction date) falls
// in one calendar month, with each symbol's name, exchange and country from the provider's
// symbols table. The EODHD and FMP members differ only in the source they accept, the symbols
// table they join and the source id of their requests; Retrieve and a double click ask for the
// close history of a row's symbol.

#include <cstdint>
#include <vector>

#include "engine/gui/grids/provider_grid_columns.h"
#include "engine/gui/grids/provider_month_grid.h"

// What makes one member of the family.
struct InsidersPeriodMember {
    const wchar_t* acceptedSource;  // the only source name it shows rows for, exactly as written
    std::int32_t sourceId;          // of its database and of its requests
    const wchar_t* symbolsTable;
    const wchar_t* stateKey;
};

class CGridInsidersPeriod : public CProviderMonthGridCtrl {
  public:
    static constexpr const wchar_t* kTabCaption = L"Insiders (Month)";
    // Rows of the column table, in display order.
    enum Column {
        kSymbol,
        kName,
        kExchange,
        kCountry,
        kDate,
        kOwnerCik,
        kOwnerName,
        kOwnerRelationship,
        kOwnerTitle,
        kTransactionDate,
        kReportDate,
        kTransactionCode,
        kTransactionAmount,
        kTransactionPrice,
        kAcquiredDisposed,
        kPostTransactionAmount,
        kSecLink,
        kColumnCount
    };

    CGridInsidersPeriod(const InsidersPeriodMember& member, CProviderGridServices services);

    // No rows for any source name but the accepted one, or one the historic thread does not know.
    void Requery() override;
    void FillVirtualRow(GridRow& row, std::int32_t index) override;
    void BuildContextMenu() override;
    void OnContextCommand(UINT id) override;
    bool OnDoubleClick(GridHit hit, std::int32_t row) override;

    const InsidersPeriodMember& GetMember() const { return m_member; }
    std::int32_t ColumnIndex(Column column) const { return m_columns[static_cast<size_t>(column)]; }

  private:
    InsidersPeriodMember m_member;
    std::vector<std::int32_t> m_columns;
};

class CGridEODHDInsidersPeriod : public CGridInsidersPeriod {
  public:
    static constexpr InsidersPeriodMember kMember{L"EODHD", 1031, L"EODHDSymbols", L"EODHDInsidersM2"};
    explicit CGridEODHDInsidersPeriod(CProviderGridServices services)
        : CGridInsidersPeriod(kMember, std::move(services)) {}
};

class CGridFMPInsidersPeriod : public CGridInsidersPeriod {
  public:
    static constexpr InsidersPeriodMember kMember{L"FMP", 1037, L"FMPSymbols", L"FMPInsidersM2"};
    explicit CGridFMPInsidersPeriod(CProviderGridServices services)
        : CGridInsidersPeriod(kMember, std::move(services)) {}
};
