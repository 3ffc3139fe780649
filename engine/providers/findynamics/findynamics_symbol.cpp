#include "engine/providers/findynamics/findynamics_symbol.h"

#include <cwctype>

#include "common/client/request_array.h"

namespace {

constexpr LONG kFieldFact = 219;
constexpr LONG kFieldEstimate = 220;
constexpr SHORT kStatusPending = kStatusBusy;  // being fetched: ask again
constexpr SHORT kStatusNoValue = 205;

// The value of a text's leading decimal digits; 0 without one.
long LeadingNumber(const CString& text) {
    long number = 0;
    for (int i = 0; i < text.GetLength() && std::iswdigit(text[i]) && number < 100000000; ++i)
        number = number * 10 + (text[i] - L'0');
    return number;
}

CString Upper(CString text) {
    text.MakeUpper();
    return text;
}

bool IsFactKey(const CString& key) {
    if (key.GetLength() <= 2) return false;
    const wchar_t first = key[0], last = key[key.GetLength() - 1];
    return (first == L'[' && last == L']') || (first == L'{' && last == L'}');
}

}  // namespace

bool SplitFinDynamicsYearPeriod(CString& year, CString& period, CString& extra) {
    if (year.IsEmpty()) return false;
    const int dash = year.Find(L'-');
    const int apostrophe = year.Find(L'\'');
    if (dash >= 0) {
        const CString left = year.Left(dash), right = year.Mid(dash + 1);
        extra = period;
        const long leftNumber = LeadingNumber(left), rightNumber = LeadingNumber(right);
        if (leftNumber == 0 && rightNumber == 0) return false;
        if (leftNumber == 0) {
            year = right;
            period = left;
        } else {
            year = left;
            period = right;
        }
    } else if (apostrophe >= 0) {
        const CString left = year.Left(apostrophe), right = year.Mid(apostrophe + 1);
        extra = period;
        const long number = LeadingNumber(right);
        if (number == 0) return false;
        year.Format(L"%ld", number >= 100 ? number : number + 2000);
        period = left;
    } else {
        return true;
    }
    if (extra == period) extra.Empty();
    return true;
}

bool CFinDynamicsPeriod::AnswerFact(CRequestArray& request, LONG row) {
    const CString key = Upper(request.GetCellText(2, row));
    if (!IsFactKey(key)) {
        request.SetAnswerShort(row, kStatusNoValue);
        return false;
    }
    bool made = false;
    auto& slot = items[key.str()];
    if (!slot) {
        slot = std::make_unique<CFinDynamicsTidData>();
        slot->key = key;
        made = true;
    }
    const CFinDynamicsTidData& item = *slot;
    if (item.notAvailable)
        request.SetAnswerShort(row, kStatusNotAvailable);
    else if (!item.answered)
        request.SetAnswerShort(row, kStatusPending);
    else if (item.isNumeric)
        request.SetAnswerNumber(row, item.value);
    else
        request.SetAnswerText(row, item.text);
    return made;
}

void CFinDynamicsTidEstimateData::AnswerEstimate(CRequestArray& request, LONG row, const CString& year,
                                                 const CString& period, const CString& extra) const {
    if (year.IsEmpty() || period.IsEmpty() || failed) {
        request.SetAnswerShort(row, kStatusNoValue);
        return;
    }
    // The selector is the last OUTPUT: token; a DATE: token names the estimate's date and leaves
    // the selector as it is.
    CString selector;
    const CString options = request.GetCellText(5, row);
    int start = 0;
    while (start <= options.GetLength()) {
        int end = options.Find(L';', start);
        if (end < 0) end = options.GetLength();
        const CString token = options.Mid(start, end - start);
        if (token.Left(7) == L"OUTPUT:")
            selector = token.Mid(7);
        else if (token.Left(5) != L"DATE:" && !token.IsEmpty())
            selector = token;
        start = end + 1;
    }
    const std::wstring key = (year + period).str();
    const CFinDynamicsEstimatePeriod* found = nullptr;
    if (extra == L"CAL:") {
        auto at = byCalendar.find(key);
        if (at != byCalendar.end()) found = at->second;
    } else {
        auto at = byFiscal.find(key);
        if (at != byFiscal.end()) found = at->second.get();
    }
    if (!found) {
        request.SetAnswerShort(row, hasData ? kStatusNoValue : kStatusPending);
        return;
    }
    if (selector.IsEmpty() || selector == L"AVG")
        request.SetAnswerNumber(row, found->value);
    else if (selector == L"HIGH")
        request.SetAnswerNumber(row, found->high);
    else if (selector == L"LOW")
        request.SetAnswerNumber(row, found->low);
    else if (selector == L"COUNT")
        request.SetAnswerNumber(row, found->count);
    else if (selector == L"STD")
        request.SetAnswerNumber(row, found->standardDeviation);
    else
        request.SetAnswerShort(row, kStatusNoValue);
}

void CFinDynamicsTidEstimateData::StoreEstimate(const CString& fiscalYear, const CString& fiscalPeriod,
                                                const CString& calendarYear, const CString& calendarPeriod,
                                                double value, double high, double low, double count,
                                                double standardDeviation) {
    if (fiscalYear.IsEmpty() || fiscalPeriod.IsEmpty()) return;
    hasData = true;
    auto& slot = byFiscal[(fiscalYear + fiscalPeriod).str()];
    if (!slot) {
        slot = std::make_unique<CFinDynamicsEstimatePeriod>();
        slot->fiscalYear = fiscalYear;
        slot->fiscalPeriod = fiscalPeriod;
        slot->calendarYear = calendarYear;
        slot->calendarPeriod = calendarPeriod;
    }
    slot->value = value;
    slot->high = high;
    slot->low = low;
    slot->count = count;
    slot->standardDeviation = standardDeviation;
    byCalendar[(calendarYear + calendarPeriod).str()] = slot.get();
}

bool CFinDynamicsSymbol::AnswerRows(CRequestArray& request) {
    for (LONG row = 1;; ++row) {
        const LONG fieldId = request.GetFieldId(row);
        if (fieldId < 0) break;
        if (fieldId != kFieldFact && fieldId != kFieldEstimate) continue;
        const CString key = Upper(request.GetCellText(2, row));
        CString year = request.GetCellText(3, row), period = request.GetCellText(4, row), extra;
        if (!SplitFinDynamicsYearPeriod(year, period, extra)) {
            request.SetAnswerShort(row, kStatusNoValue);
            continue;
        }
        if (fieldId == kFieldFact) {
            auto& slot = periods[(year + period + extra).str()];
            if (!slot) {
                slot = std::make_unique<CFinDynamicsPeriod>();
                slot->year = year;
                slot->period = period;
                slot->extra = extra;
                needsFetch = true;
            }
            if (slot->AnswerFact(request, row)) needsFetch = true;
        } else {
            auto& slot = estimates[key.str()];
            if (!slot) {
                slot = std::make_unique<CFinDynamicsTidEstimateData>();
                slot->key = key;
                estimatesPending = true;
                needsFetch = true;
            }
            slot->AnswerEstimate(request, row, year, period, extra);
        }
    }
    return needsFetch;
}

void RegisterFinDynamicsSymbols() {
    RegisterFinDynamicsSymbolClass([](const CString&) -> std::unique_ptr<IFinDynamicsSymbol> {
        return std::make_unique<CFinDynamicsSymbol>();
    });
}
