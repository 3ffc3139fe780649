#include "engine/historic/dbmanager/hist_request_params.h"

#include <algorithm>

#include "common/catalogue/field_catalog.h"
#include "common/catalogue/fx.h"
#include "common/client/request_array.h"

bool CHistoricalsJOV2SymbolInfoParams::SameAs(const CHistoricalsJOV2SymbolInfoParams& other) const {
    return isText == other.isText && isIntraday == other.isIntraday && date == other.date &&
           std::equal(p, p + 5, other.p) && (!isText || text == other.text) &&
           (!isIntraday || std::equal(intraday, intraday + 5, other.intraday));
}

std::int32_t IndicatorKindOf(const CFieldCatalog* catalog, std::int32_t fieldId) {
    const CFx* entry = catalog ? catalog->GetFieldDef(fieldId) : nullptr;
    return entry && entry->indicatorKind > 0 ? entry->indicatorKind : 0;
}

void NormaliseParameters(std::int32_t kind, const std::int32_t (&c)[5], std::int32_t (&p)[5]) {
    const std::int32_t c3 = c[0], c4 = c[1], c5 = c[2], c6 = c[3], c7 = c[4];
    auto set = [&](std::int32_t a, std::int32_t b, std::int32_t d, std::int32_t e, std::int32_t f) {
        p[0] = a;
        p[1] = b;
        p[2] = d;
        p[3] = e;
        p[4] = f;
    };
    switch (kind) {
        case 19:
        case 21:
        case 27:
            set(c3, c4, 0, 0, 0);
            break;
        case 7:
        case 12:
        case 18:
        case 24:
        case 35:
        case 40:
            set(c3, c4, c5, 0, 0);
            break;
        case 28:
        case 29:
        case 48:
            set(c3, c4, c5, 0, c6);
            break;
        case 25:
        case 39:
            set(0, 0, 0, 0, c3);
            break;
        case 9:
        case 15:
        case 17:
        case 22:
        case 26:
        case 32:
        case 41:
        case 47:
            set(c3, 0, 0, 0, c4);
            break;
        case 50:
            set(c3, 0, 0, c4, 0);
            break;
        case 11:
        case 14:
        case 23:
            set(c3, c4, 0, 0, c5);
            break;
        case 42:
        case 52:
            set(c3, 0, 0, c4, c5);
            break;
        case 37:
            set(c3, c4, 0, c5, c6);
            break;
        case 51:
            set(c3, c4, c5, c6, 0);
            break;
        case 43:
        case 45:
        case 46:
            set(c3, c4, c5, c6, c7);
            break;
        default:
            // Every other kind from 1 to 52 takes c3 alone; plain fields and unknown kinds all five.
            if (kind >= 1 && kind <= 52)
                set(c3, 0, 0, 0, 0);
            else
                set(c3, c4, c5, c6, c7);
            break;
    }
}

CHistoricalsJOV2SymbolInfoParams ReadRowParameters(const CRequestArray& request, long row,
                                                   std::int32_t indicatorKind) {
    CHistoricalsJOV2SymbolInfoParams params;
    if (request.GetCellType(2, row) == VT_BSTR) {
        params.isText = true;
        params.text = request.GetCellText(2, row);
        params.p[0] = request.GetCellInt(row, 3);
        params.p[1] = request.GetCellInt(row, 4);
        return params;
    }
    params.date = request.GetRowParam(row);
    const std::int32_t cells[5] = {request.GetCellInt(row, 3), request.GetCellInt(row, 4),
                                   request.GetCellInt(row, 5), request.GetCellInt(row, 6),
                                   request.GetCellInt(row, 7)};
    NormaliseParameters(indicatorKind, cells, params.p);
    return params;
}

void ReadIntradayCells(const CRequestArray& request, long row, CHistoricalsJOV2SymbolInfoParams& params) {
    params.isIntraday = true;
    for (int i = 0; i < 5; ++i) params.intraday[i] = request.GetCellInt(row, 10 + i);
}
