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

std::int32_t AlignClassForFormat(std::int32_t format) {
    switch (format) {
        case 104:
        case 108:
        case 109:
        case 110:
        case 113:
            return 2;
        case 101:
        case 103:
        case 107:
        case 111:
        case 105:
        case 115:
        case 117:
            return 0;
        default:
            return format >= 102 && format <= 118 ? 1 : 0;
    }
}

CString CGridColumnInfo::GetCaption() const {
    return m_pFx && m_strCaption.IsEmpty() ? CString(m_pFx->shortLabel) : m_strCaption;
}
