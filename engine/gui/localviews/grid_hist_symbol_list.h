#pragma once
// CGridHistSymbolList: the symbols a source's historic database holds, in symbol order. Choosing
// a row is what shows that symbol's bars in the historic view that owns the list.

#include <cstdint>
#include <vector>

#include "engine/gui/grids/provider_grid.h"

class CVDBRecHistSymbol;

// What the symbol list needs of the historic view it drives; the list never owns it.
class IHistSymbolListOwner {
  public:
    virtual ~IHistSymbolListOwner() = default;
    // The symbol the view shows; empty when none.
    virtual const CString& GetCurrentSymbol() const = 0;
    // Empty texts clear the view's grids; the view then moves to the list's first symbol.
    virtual void SetSourceAndSymbol(const CString& sourceName, const CString& symbol) = 0;
    // The chosen symbol's bars in the view's grids.
    virtual void ShowSymbol(const CString& symbol) = 0;
};

class CGridHistSymbolList : public CProviderGridCtrl {
  public:
    static constexpr std::int32_t kSymbolColumnId = 300101;
    // The background of the chosen row's Symbol cell.
    static constexpr GridRgb kChosenBackground{229, 234, 249};

    explicit CGridHistSymbolList(CProviderGridServices services);

    // The list's one-time setup for a source, then a requery.
    void InitGrid(std::int32_t sourceId);
    void InitGrid() override { InitGrid(m_nSourceId); }
    // Follows the view to another source: a requery.
    void SetSourceId(std::int32_t sourceId);
    // Lists the source's symbols with the grid's filters and sort (by symbol without one), then
    // keeps the view's symbol chosen or, when the list lacks it, has the view clear its grids.
    void Requery() override;
    void RerunQuery() override { Requery(); }
    void FillVirtualRow(GridRow& row, std::int32_t index) override;
    // The chosen row is marked and its symbol shown in the view.
    void OnRowChanged(std::int32_t previousRow) override;
    void BuildContextMenu() override { AppendCopyItems(false); }

    // Chooses the symbol's row and scrolls it into view; false when the list does not hold it.
    bool SelectSymbol(const CString& symbol);
    // The symbol of the first row; empty when the list has none.
    CString GetFirstSymbol();

    void SetOwner(IHistSymbolListOwner* owner) { m_pOwner = owner; }
    std::int32_t SymbolColumn() const { return m_columns[0]; }

  private:
    // The Symbol cell of the row marked when it is the chosen row, plain otherwise.
    void MarkSymbolCell(GridRow& row, std::int32_t index) const;

    CVDBRecHistSymbol* m_pRecord = nullptr;  // owned by the bound grid cursor
    IHistSymbolListOwner* m_pOwner = nullptr;
    std::vector<std::int32_t> m_columns;
};
