#pragma once
// What a column layout needs of the grid that shows it: inserting columns, the order in which
// columns are shown (only the shown ones, first to last) and their widths. The toolkit grid
// implements it; CGridColumnModel keeps the same state without a display.

#include <cstdint>
#include <vector>

#include "common/grid/grid_column_info.h"
#include "platform/win/cstring.h"

class IGridColumnView {
  public:
    virtual ~IGridColumnView() = default;

    virtual void InsertColumn(std::int32_t index, const CString& caption, std::int32_t width,
                              GridAlignment alignment, bool hidden) = 0;
    virtual std::int32_t GetColumnCount() const = 0;
    // The indexes of the shown columns in the order they are shown.
    virtual std::vector<std::int32_t> GetShownColumns() const = 0;
    // Shows exactly these columns in this order; the others are hidden.
    virtual void SetShownColumns(const std::vector<std::int32_t>& columns) = 0;
    virtual std::int32_t GetColumnWidth(std::int32_t column) const = 0;
    virtual void SetColumnWidth(std::int32_t column, std::int32_t width) = 0;
    // Re-lays out the grid after the order or widths changed.
    virtual void RefreshLayout() {}
};

class CGridColumnModel : public IGridColumnView {
  public:
    void InsertColumn(std::int32_t index, const CString& caption, std::int32_t width, GridAlignment alignment,
                      bool hidden) override;
    std::int32_t GetColumnCount() const override { return static_cast<std::int32_t>(m_columns.size()); }
    std::vector<std::int32_t> GetShownColumns() const override { return m_shown; }
    void SetShownColumns(const std::vector<std::int32_t>& columns) override;
    std::int32_t GetColumnWidth(std::int32_t column) const override;
    void SetColumnWidth(std::int32_t column, std::int32_t width) override;

    // The user's moves and the column chooser.
    void MoveColumn(std::int32_t column, std::int32_t toPosition);
    void HideColumn(std::int32_t column);
    // Shows a hidden column again, after the shown ones.
    void ShowColumn(std::int32_t column);
    bool IsShown(std::int32_t column) const;
    CString GetCaption(std::int32_t column) const;
    GridAlignment GetAlignment(std::int32_t column) const;

  private:
    struct Column {
        CString caption;
        std::int32_t width = 0;
        GridAlignment alignment = GridAlignment::Left;
    };
    bool IsColumn(std::int32_t column) const { return column >= 0 && column < GetColumnCount(); }

    std::vector<Column> m_columns;
    std::vector<std::int32_t> m_shown;
};
