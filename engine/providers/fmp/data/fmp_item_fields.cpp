#include "engine/providers/fmp/data/fmp_item_fields.h"

std::int32_t FMPDayOf(const CString& dateText) {
    if (dateText.GetLength() < 8) return 0;
    return EODHDDayOf(dateText);
}

std::int32_t FMPDayUnlessNull(const CEODHDValue& value) { return value.isNull ? 0 : FMPDayOf(value.text); }

double FMPEpochToOle(double value) {
    if (!(value > 15000)) return 0;
    double divisor = 1;
    if (value > 1.5e18)
        divisor = 1e9;
    else if (value > 1.5e15)
        divisor = 1e6;
    else if (value > 1.5e12)
        divisor = 1000;
    return value / divisor / 86400.0 + 25569.0;
}

CString FMPShortDate(const CString& dateTime) {
    return dateTime.GetLength() > 9 ? dateTime.Left(10) : CString();
}
