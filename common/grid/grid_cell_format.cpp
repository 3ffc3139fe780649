#include "common/grid/grid_cell_format.h"

#include <atomic>
#include <cmath>

#include "platform/com/ole_date_time.h"

namespace {

std::atomic<int> g_copyDepth{0};

constexpr double kOneMillisecond = 1.1574e-8;  // in days

bool IsDateType(unsigned type) {
    switch (type) {
        case 4:
        case 5:
        case 6:
        case 12:
        case 104:
        case 108:
        case 109:
        case 110:
        case 113:
        case 115:
            return true;
        default:
            return false;
    }
}

const wchar_t* DatePattern(unsigned type) {
    switch (type) {
        case 4:
            return L"%d-%b-%y";
        case 5:
            return L"%H:%M:%S %p";
        case 6:
            return L"%H:%M:%S %p  %d-%b-%y";
        case 12:
            return L"%H:%M:%S.xxx %p";
        case 104:
            return L"%H:%M:%S";
        case 108:
            return L"%d-%b-%y %H:%M:%S";
        case 109:
            return L"%H:%M:%S %d-%b-%y";
        case 110:
            return L"%d-%b-%y";
        case 113:
            return L"%H:%M:%S.xxx";
        case 115:
            return L"%d-%b-%Y";
        default:
            return L"";
    }
}

// A date serial split into its whole second and the milliseconds beyond it (0..999). The
// calendar fields round to the nearest second, so a value in the second half of a second is
// counted back from the next one and taken from the second it lies in.
struct SplitSecond {
    COleDateTime whole;
    int milliseconds = 0;
};

SplitSecond SplitMilliseconds(double value) {
    const COleDateTime date(value);
    SYSTEMTIME parts{};
    if (!date.GetAsSystemTime(parts)) return {date, 0};
    SplitSecond split{
        COleDateTime(parts.wYear, parts.wMonth, parts.wDay, parts.wHour, parts.wMinute, parts.wSecond), 0};
    split.milliseconds = static_cast<int>(std::lround((value - split.whole.m_dt) / kOneMillisecond));
    if (split.milliseconds < 0) {
        split.milliseconds += 1000;
        split.whole -= COleDateTimeSpan(0, 0, 0, 1);
    }
    if (split.milliseconds > 999) split.milliseconds = 999;
    return split;
}

CString FormatDate(double value, unsigned type) {
    if (type != 12 && type != 113) return COleDateTime(value).Format(DatePattern(type));
    const SplitSecond split = SplitMilliseconds(value);
    CString text = split.whole.Format(DatePattern(type));
    CString ms;
    ms.Format(L"%3d", split.milliseconds);
    text.Replace(L"xxx", ms);
    return text;
}

}  // namespace

GridCopyScope::GridCopyScope() { ++g_copyDepth; }
GridCopyScope::~GridCopyScope() { --g_copyDepth; }
bool GridCopyScope::Active() { return g_copyDepth.load() > 0; }

CGridCellFormat::CGridCellFormat() : CGridCellFormat(NumberLocale::User()) {}

CGridCellFormat::CGridCellFormat(const NumberLocale& locale) : m_locale(locale) {
    m_bNoGroupingWhenCopying = m_locale.thousandsSeparator != L"," && m_locale.thousandsSeparator != L".";
}

CString CGridCellFormat::FormatDecimal(double value, int defaultDecimals, NegativeStyle negative) const {
    const int decimals = m_nDecimals >= 1 ? m_nDecimals : defaultDecimals;
    if (m_bNoGroupingWhenCopying && GridCopyScope::Active()) {
        NumberLocale ungrouped = m_locale;
        ungrouped.grouping = 0;
        return FormatGroupedNumber(value, decimals, negative, ungrouped);
    }
    return FormatGroupedNumber(value, decimals, negative, m_locale);
}

CString CGridCellFormat::FormatNumber(double value, unsigned type) const {
    if (IsDateType(type) || type == 114 || type == 116) {
        if (value == 0) return CString();
        if (IsDateType(type)) return FormatDate(value, type);
        CString text;
        if (type == 114) {
            text.Format(L"%.0f", value);
        } else {
            if (!std::isfinite(value) || std::fabs(value) > 1e9) return CString();  // no HHMM time
            const long long hhmm = static_cast<long long>(value);
            text.Format(L"%02d:%02d", static_cast<int>(hhmm / 100), static_cast<int>(hhmm % 100));
        }
        return text;
    }
    switch (type) {
        case 1:
            return FormatDecimal(value, 1, NegativeStyle::Parentheses);
        case 2:
            return FormatDecimal(value, 2, NegativeStyle::Parentheses);
        case 3:
            return FormatDecimal(value, 3, NegativeStyle::Parentheses);
        case 7:
            return FormatDecimal(value, 5, NegativeStyle::Parentheses);
        case 100:
        case 106:
            return FormatDecimal(value, 0, NegativeStyle::Parentheses);
        case 112: {
            CString text = FormatDecimal(value, 0, NegativeStyle::MinusSign);
            if (!text.IsEmpty()) text += L"%";
            return text;
        }
        default:
            return FormatDecimal(value, 0, NegativeStyle::MinusSign);
    }
}

CString CGridCellFormat::FormatValue(const VARIANT& value, unsigned type) const {
    switch (value.vt) {
        case VT_BSTR:
            return value.bstrVal ? CString(value.bstrVal) : CString();
        case VT_R8:
            return FormatNumber(value.dblVal, type);
        case VT_DATE:
            return FormatNumber(value.date, type);
        case VT_R4:
            return FormatNumber(value.fltVal, type);
        case VT_I2:
            return FormatNumber(value.iVal, type);
        case VT_I4:
            return FormatNumber(value.lVal, type);
        case VT_UI4:
            return FormatNumber(value.ulVal, type);
        default:
            return CString();
    }
}
