#include "common/grid/grid_column_info.h"

#include "common/catalogue/fx.h"

GridAlignment AlignmentForFormat(std::int32_t format) {
    switch (format) {
        case 102:
        case 106:
        case 111:
        case 112:
        case 114:
        case 118:
            return GridAlignment::Right;
        case 117:
            return GridAlignment::Centre;
        default:
            return GridAlignment::Left;
    }
}

std::int32_t FilterKindForFormat(std::int32_t format, bool fieldColumn) {
    switch (format) {
        case 102:
        case 106:
        case 112:
        case 114:
        case 116:
            return CGridColumnFilterInfo::kNumberFilter;
        case 118:
            return fieldColumn ? CGridColumnFilterInfo::kNumberFilter : CGridColumnFilterInfo::kTextFilter;
        case 104:
        case 108:
        case 109:
        case 110:
        case 113:
            return CGridColumnFilterInfo::kWholeNumberFilter;
        case 115:
            return fieldColumn ? CGridColumnFilterInfo::kTextFilter
                               : CGridColumnFilterInfo::kWholeNumberFilter;
        default:
            return CGridColumnFilterInfo::kTextFilter;
    }
}

CString CGridColumnInfo::GetCaption() const { return m_pFx ? CString(m_pFx->shortLabel) : m_strCaption; }
