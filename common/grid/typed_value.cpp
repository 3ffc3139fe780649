#include "common/grid/typed_value.h"

#include <cmath>

#include "common/helpers/number_text.h"
#include "platform/com/hresults.h"
#include "platform/com/ole_date.h"

double ReadTypedDate(const CString& typed) {
    CString text = typed;
    text.Trim();
    if (text.IsEmpty()) return 0;
    DATE date = 0;
    const HRESULT hr = jov::com::ParseOleDate(text.str(), VAR_DATEVALUEONLY, date);
    if (SUCCEEDED(hr)) return std::trunc(date);
    return hr == DISP_E_TYPEMISMATCH ? 0.0 : -1.0;
}

double ReadTypedNumber(const CString& typed, const NumberLocale& locale) {
    CString text = typed;
    text.Trim();
    if (text.IsEmpty()) return 0;
    // Into the reader's own form: ',' groups and '.' is the decimal point.
    const std::wstring& decimal = locale.decimalSeparator;
    const std::wstring& thousands = locale.thousandsSeparator;
    const bool blankGroups = !thousands.empty() &&
                             (thousands[0] == L' ' || thousands[0] == L'\u00a0' || thousands[0] == L'\u202f');
    std::wstring plain;
    const std::wstring& source = text.str();
    for (size_t i = 0; i < source.size();) {
        if (!decimal.empty() && source.compare(i, decimal.size(), decimal) == 0) {
            plain += L'.';
            i += decimal.size();
        } else if (blankGroups && (source[i] == L' ' || source[i] == L'\u00a0' || source[i] == L'\u202f')) {
            plain += L',';
            ++i;
        } else if (!thousands.empty() && source.compare(i, thousands.size(), thousands) == 0) {
            plain += L',';
            i += thousands.size();
        } else if (source[i] == L'.' || source[i] == L',') {
            // A separator the locale does not use makes the text unreadable.
            return 0;
        } else {
            plain += source[i++];
        }
    }
    double value = 0;
    if (ReadNumberText(CString(plain.c_str()), value)) return value;
    return ParseNumber(CString(plain.c_str()));
}
