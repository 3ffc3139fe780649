#pragma once
// The grids of the Norgate window over what the Norgate thread stores: CGridNorgate lists the
// symbols of one Norgate database (its columns depend on the database), CGridConstituents the
// members of the index chosen in a CGridNorgate of an index database. Both only read the
// tables; they show new data after the next Requery, which the window runs when the thread
// reports its symbols loaded.

#include <cstdint>
#include <vector>

#include "engine/gui/grids/provider_grid.h"

class CAssetSummaryView;
class CGridConstituents;

class CGridNorgate : public CProviderGridCtrl {
  public:
    // Rows of the column table, in display order.
    enum Column {
        kSymbol,
        kName,
        kDescription,
        kExchange,
        kFirstDate,
        kLastDate,
        kRecordCount,
        kAssetType,
        kGics,
        kCurrency,
        kDivRate,
        kEps,
        kIssue,
        kFrankedPct,
        kExpiryDate,
        kExercisePrice,
        kExerciseType,
        kSharesPerContract,
        kFaceValue,
        kInterestRate,
    };

    explicit CGridNorgate(CProviderGridServices services);

    // Once, after the grid was made: the database's columns, the first query, the setup.
    void SetDatabase(std::int32_t kind);
    std::int32_t GetDatabaseKind() const { return m_nDatabaseKind; }

    // The window links a grid of an index database to its constituents grid and a grid of a
    // stock database to its summary text; a grid has at most one of them.
    void LinkConstituents(CGridConstituents* constituents) { m_pConstituents = constituents; }
    void LinkSummaryView(CAssetSummaryView* view) { m_pSummaryView = view; }
    CGridConstituents* GetLinkedConstituents() const { return m_pConstituents; }
    CAssetSummaryView* GetLinkedSummaryView() const { return m_pSummaryView; }

    void Requery() override;
    void RerunQuery() override { Requery(); }
    void FillVirtualRow(GridRow& row, std::int32_t index) override;
    void OnRowChanged(std::int32_t previousRow) override;
    void BuildContextMenu() override;
    void OnContextCommand(UINT id) override;
    bool OnDoubleClick(GridHit hit, std::int32_t row) override;

    // The linked view follows the selected row's asset (the selection's first without a row).
    void ShowSelectedAsset();
    // The layout index of a column, or kNoColumn where this database does not show it.
    std::int32_t ColumnIndex(Column column) const;

  private:
    std::int32_t SelectedAssetId();

    std::int32_t m_nDatabaseKind = -1;
    CGridConstituents* m_pConstituents = nullptr;
    CAssetSummaryView* m_pSummaryView = nullptr;
    std::vector<std::int32_t> m_columns;
};

class CGridConstituents : public CProviderGridCtrl {
  public:
    enum Column { kConstituentSymbol, kName };
    static constexpr UINT kToggleCurrentOnly = 1001;

    explicit CGridConstituents(CProviderGridServices services);

    // Once, after the grid was made: the stock database whose constituents table it reads.
    void SetIndexDatabase(std::int32_t kind);
    std::int32_t GetDatabaseKind() const { return m_nDatabaseKind; }
    // The index whose members the grid lists (-1: none chosen); written before a Requery.
    void SetIndexAssetId(std::int32_t assetId) { m_nIndexAssetId = assetId; }
    std::int32_t GetIndexAssetId() const { return m_nIndexAssetId; }
    bool IsCurrentOnly() const { return m_bCurrentOnly; }

    void Requery() override;
    void FillVirtualRow(GridRow& row, std::int32_t index) override;
    void BuildContextMenu() override;
    void OnContextCommand(UINT id) override;

  private:
    std::int32_t m_nDatabaseKind = -1;
    std::int32_t m_nIndexAssetId = -1;
    bool m_bCurrentOnly = true;
    std::vector<std::int32_t> m_columns;
};
