#pragma once
// CPlainGridCtrl: the small read-only grid of the boards (dashboard, worker status): a cell
// callback over a virtual row count, with no column layout, no saved state, no menu and no
// sorting. A row is asked of the callback when it is first needed and kept until the owner
// drops the cached rows. Ctrl+A selects every cell and Ctrl+C copies the selected rows as
// tab-separated lines, as the data grids do.
//
// A callback that throws leaves its cell empty; the first such failure is logged, so that a
// painting toolkit never sees an exception.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "platform/ui/grid_view.h"
#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

class CPlainGridCtrl : private jov::ui::GridViewSource {
  public:
    // Writes the text of the cell at (row, column); false leaves the cell empty.
    using CellCallback = std::function<bool(int row, int column, CString& text)>;

    CPlainGridCtrl();
    ~CPlainGridCtrl() override;
    CPlainGridCtrl(const CPlainGridCtrl&) = delete;
    CPlainGridCtrl& operator=(const CPlainGridCtrl&) = delete;

    // Columns, appended in display order; the width is scaled to the screen's resolution.
    void AddColumn(const CString& caption, int width);
    // One column of a grid's fixed column table.
    struct ColumnSpec {
        const wchar_t* caption;
        int width;
    };
    // Every column of the table, in its order.
    void AddColumns(std::span<const ColumnSpec> columns);
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    const jov::ui::GridViewColumn& GetColumn(int column) const { return m_columns.at(column); }

    void SetEmptyText(const CString& text);
    const CString& GetEmptyText() const { return m_strEmptyText; }
    void EnableHeader(bool on) { m_bHeader = on; }
    bool IsHeaderEnabled() const { return m_bHeader; }
    // The row header, with the rows' numbers when asked.
    void EnableRowHeader(bool on, bool numbers) {
        m_bRowHeader = on;
        m_bRowNumbers = on && numbers;
    }
    bool IsRowHeaderEnabled() const { return m_bRowHeader; }
    bool HasRowNumbers() const { return m_bRowNumbers; }

    // Drops every row and the row count.
    void RemoveAll();
    void EnableVirtualMode(CellCallback callback);
    bool IsVirtualMode() const { return static_cast<bool>(m_callback); }
    void SetVirtualRowCount(int count);
    int GetVirtualRowCount() const { return m_nRows; }
    // Shows the columns and rows as they are now.
    void AdjustLayout();

    // The cell's text: from the row cache, filling the row first when it is not cached.
    CString GetCellText(int row, int column);
    // Forgets the cached rows and repaints the cells shown, so that every row is asked again; the
    // selection stays.
    void DropCachedRows();
    int GetCachedRowCount() const { return static_cast<int>(m_rows.size()); }

    // Selection as blocks of top row, left column, bottom row, right column.
    void SelectAll();
    void SetSelection(std::vector<std::array<int, 4>> blocks) { m_selection = std::move(blocks); }
    const std::vector<std::array<int, 4>>& GetSelection() const { return m_selection; }
    // The selected rows, top to bottom, as tab-separated lines joined by CR LF.
    CString BuildCopyText();
    // Ctrl+A and Ctrl+C; true when the key was taken.
    bool HandleKey(UINT key, bool ctrl);

    // The grid's face: a window of its own, or a child filling its host (a tab page or pane).
    bool CreateView(const CString& title, const RECT& rect);
    bool CreateView(jov::ui::HostWindow host);
    jov::ui::GridView& GetView() { return *m_pView; }

  protected:
    // The empty text and the row header's width, once the face exists.
    void ShowViewSettings();
    // What reaches the desktop; tests replace them.
    virtual bool PutTextOnClipboard(const CString& text);
    virtual void RedrawRows();
    virtual void RepaintCells();
    int ScaleForDpi(int pixels) const;

  private:
    // Asks the callback for one cell, never letting an exception out.
    CString ReadCell(int row, int column);
    void LogCallbackFailure(int row, int column, const char* what);

    // GridViewSource: what the face asks.
    int GetRowCount() override { return m_nRows; }
    std::vector<jov::ui::GridViewColumn> GetColumns() override { return m_columns; }
    std::vector<int> GetShownColumns() override;
    CString GetCellText(int row, int column, bool& red) override;
    int GetHeaderImage(int) override { return -1; }
    CString GetHeaderTooltip(int) override { return CString(); }
    int GetCheckState(int, int) override { return -1; }
    bool OnKeyDown(unsigned key, bool ctrl, bool) override { return HandleKey(key, ctrl); }
    void OnRightClick(jov::ui::GridViewHit, int, int, POINT) override {}
    void OnSelectionChanged(const std::vector<std::array<int, 4>>& blocks) override { m_selection = blocks; }
    void OnHeaderButton(int) override {}
    void OnHeaderClick(int) override {}
    void OnColumnMoved(int, int) override {}
    void OnColumnResized(int column, int width) override;
    void OnCommand(unsigned) override {}
    void OnCellToggle(int, int, bool) override {}

    std::vector<jov::ui::GridViewColumn> m_columns;
    CString m_strEmptyText;
    bool m_bHeader = false;
    bool m_bRowHeader = false;
    bool m_bRowNumbers = false;
    CellCallback m_callback;
    int m_nRows = 0;
    std::map<int, std::vector<CString>> m_rows;
    std::vector<std::array<int, 4>> m_selection;
    bool m_bFailureLogged = false;
    std::unique_ptr<jov::ui::GridView> m_pView;
};
