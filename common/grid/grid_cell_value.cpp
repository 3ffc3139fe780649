#include "common/grid/grid_cell_value.h"

#include <cmath>

namespace {

// The gain columns ("G/(L)", "G/(L) %", "Days G/(L)") show a zero; other number columns leave
// it blank.
bool ShowsZero(std::int32_t columnId) { return columnId == 1008 || columnId == 1009 || columnId == 1043; }
// "Buy Qty" shows fractional quantities with three decimals.
constexpr std::int32_t kBuyQuantityColumn = 1004;

CString PlainText(const GridCellValue& value) {
    if (const CString* text = value.Text()) return *text;
    if (const double* number = value.Number()) {
        CString text;
        text.Format(L"%g", *number);
        return text;
    }
    if (const bool* state = value.State()) return *state ? L"TRUE" : L"FALSE";
    return CString();
}

}  // namespace

GridCellText FormatCellText(const CGridColumnInfo& column, const GridCellValue& value) {
    if (value.IsEmpty()) return {};
    const std::int32_t format = column.m_nFormat;
    switch (format) {
        case 101:
        case 111:
            return {PlainText(value)};
        case 107:
            return {};
        case 102:
        case 114:
        case 106:
        case 112:
        case 118: {
            const double* number = value.Number();
            if (!number) return {};
            const bool red = (format == 106 || format == 112 || format == 118) && *number < 0;
            if (*number == 0 && !ShowsZero(column.m_nId)) return {CString(), red};
            if (column.m_nId == kBuyQuantityColumn) {
                CGridCellFormat buyQuantity = column.m_cellFormat;
                const double fraction = std::fabs(*number - std::trunc(*number));
                buyQuantity.m_nDecimals = fraction >= 0.001 ? 3 : column.m_nDecimals;
                return {buyQuantity.FormatNumber(*number, static_cast<unsigned>(format)), red};
            }
            return {column.m_cellFormat.FormatNumber(*number, static_cast<unsigned>(format)), red};
        }
        case 104:
        case 108:
        case 109:
        case 110:
        case 113:
        case 115:
        case 116: {
            const double* number = value.Number();
            if (!number) return {};
            return {column.m_cellFormat.FormatNumber(*number, static_cast<unsigned>(format))};
        }
        default:
            return {PlainText(value)};
    }
}

GridCellValue InitialCellValue(std::int32_t format) {
    switch (format) {
        case 101:
        case 111:
            return GridCellValue(CString());
        case 102:
        case 106:
        case 112:
        case 113:
        case 114:
        case 116:
        case 118:
        case 104:
        case 108:
        case 109:
        case 110:
        case 115:
            return GridCellValue(0.0);
        case 107:
            return GridCellValue(false);
        default:
            return {};
    }
}
