#pragma once
// CGridColumnInfo: one column of a grid, made from a field-catalogue entry or from an explicit
// caption and format code, with its cell format and its header filter.

#include <cstdint>

#include "common/grid/grid_cell_format.h"
#include "common/grid/grid_column_filter.h"
#include "platform/win/cstring.h"

class CFx;

enum class GridAlignment { Left, Right, Centre };

// The format codes of grid columns (shared with the cell formats and the catalogue).
namespace GridFormat {
inline constexpr std::int32_t kText = 101;
inline constexpr std::int32_t kCheckBox = 107;
inline constexpr std::int32_t kSparkline = 117;
}  // namespace GridFormat

GridAlignment AlignmentForFormat(std::int32_t format);
// The alignment class of a column of a display kind (see CGridColumnInfo::m_nAlignClass).
std::int32_t AlignClassForFormat(std::int32_t format);
// The header filter kind of a column: field columns and explicit columns differ for 115 and 118.
std::int32_t FilterKindForFormat(std::int32_t format, bool fieldColumn);

class CGridColumnInfo {
  public:
    // The caption shown in the header: the caption set on the column, else the catalogue's short
    // label for a field column.
    CString GetCaption() const;
    bool IsFieldColumn() const { return m_pFx != nullptr; }
    std::int32_t CursorField() const { return m_filter.columnIndex; }

    std::int32_t m_nId = 0;
    const CFx* m_pFx = nullptr;
    std::int32_t m_nWidth = 0;
    // The width is one the user chose (a stored layout, a layout slot): kept as it is when the
    // grid first shows, even narrower than the caption.
    bool m_bChosenWidth = false;
    bool m_bHidden = false;
    bool m_bEditable = false;
    std::int32_t m_nIndex = 0;
    bool m_bFixed = false;
    std::int32_t m_nFormat = 0;
    std::int32_t m_nDecimals = 0;
    CString m_strCaption;
    CGridCellFormat m_cellFormat;
    bool m_bCustomDraw = false;
    // Each drawn cell of the column asks its grid to decorate it (value, image, colours).
    bool m_bDecorate = false;
    // How the column's numbers and dates line up with the others': 0 texts and plain values, 1
    // numbers, 2 dates and times.
    std::int32_t m_nAlignClass = 0;
    CGridColumnFilterInfo m_filter;
};
