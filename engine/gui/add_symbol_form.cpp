#include "engine/gui/add_symbol_form.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// Field ids of the requests.
constexpr LONG kLastPrice = 100;
constexpr LONG kIntradayClose = 5012;
constexpr LONG kDailyClose = 10000;
constexpr LONG kWeeklyClose = 20000;
constexpr LONG kMonthlyClose = 30000;
constexpr LONG kIntradayBarsCode = 1004;
constexpr LONG kIntradayBarsArgument = 3;

bool IsOneOf(const CString& name, std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* candidate : names)
        if (name == candidate) return true;
    return false;
}

}  // namespace

CString NextSymbolItem(CString& text) {
    CString item;
    int depth = 0;
    int index = 0;
    for (; index < text.GetLength(); ++index) {
        const wchar_t c = text[index];
        if (c == L',' && depth == 0) break;
        if (c == L'[') ++depth;
        if (c == L']' && depth > 0) --depth;
        item += c;
    }
    text = index < text.GetLength() ? text.Mid(index + 1) : CString();
    return item;
}

CAddSymbolForm::CAddSymbolForm(const CSourceList& realtime, const CSourceList& historic)
    : m_realtime(realtime), m_historic(historic) {}

std::vector<CString> CAddSymbolForm::GetSourceNames() const {
    std::vector<CString> names;
    for (const CSourceList* list : {&m_realtime, &m_historic})
        for (const CSourceList::Entry& entry : *list) {
            bool present = false;
            for (const CString& name : names) present = present || name.CompareNoCase(entry.name) == 0;
            if (!present) names.push_back(entry.name);
        }
    // The list is a sorted one, as the user reads it: by name, whatever the case.
    std::stable_sort(names.begin(), names.end(),
                     [](const CString& left, const CString& right) { return left.CompareNoCase(right) < 0; });
    return names;
}

void CAddSymbolForm::Reset(const CString& defaultSource) {
    const std::vector<CString> names = GetSourceNames();
    // Without the default source listed, the first that can collect anything: "<UNUSED>",
    // first in the sorted list, would leave nothing but the symbols box to use.
    CString selected = names.empty() ? CString() : names.front();
    for (const CString& name : names)
        if (name != kUnusedSource) {
            selected = name;
            break;
        }
    for (const CString& name : names)
        if (name.CompareNoCase(defaultSource) == 0) selected = name;
    SelectSource(selected);
    dayQuotes.checked = true;
    daily.checked = true;
}

void CAddSymbolForm::SelectSource(const CString& name) {
    m_source = name;
    intraday.enabled = false;
    const bool realtime = m_realtime.HasSource(name);
    enableIntraday.enabled = realtime;
    dayQuotes.enabled = realtime;
    const bool historic = m_historic.HasSource(name);
    dateEnabled = daily.enabled = weekly.enabled = monthly.enabled = historic;
    if (historic) {
        // These sources serve daily bars only.
        if (IsOneOf(name, {L"GOOGLE", L"IEX", L"IEX2", L"JOV2"}) || name.Find(L"PREMIUMDATA") != -1)
            weekly.enabled = monthly.enabled = false;
        if (IsOneOf(name, {L"IQFEED", L"EODHD", L"SCHWAB", L"IB", L"FMP", L"TRADIER"}))
            intraday.enabled = true;
        else
            intraday.checked = false;
    }
    if (name == kUnusedSource)
        enableIntraday.enabled = dayQuotes.enabled = dateEnabled = daily.enabled = weekly.enabled =
            monthly.enabled = false;
}

int CAddSymbolForm::Apply(const std::function<void(CRequestArray&)>& route, long today) const {
    const int realtimeId = m_realtime.HasSource(m_source) ? m_realtime.GetSourceId(m_source) : -1;
    const bool quotesWanted = realtimeId >= 0 && dayQuotes.Wanted();
    const int historicId = m_historic.HasSource(m_source) ? m_historic.GetSourceId(m_source) : -1;
    const bool barsWanted =
        historicId >= 0 && (daily.Wanted() || weekly.Wanted() || monthly.Wanted() || intraday.Wanted());
    const LONG start = earliestDate.value_or(today - kDefaultHistoryDays);
    int routed = 0;
    auto send = [&](CRequestArray& request) {
        route(request);
        ++routed;
    };
    auto sendIntradayBars = [&](const CString& symbol, LONG date) {
        CRequestArray request;
        request.SetRowCount(1);
        if (!request.CreateHeader(kIntradayBarsCode, symbol, historicId, kIntradayBarsArgument)) return;
        request.AddIntradayCloseRow(date);
        send(request);
    };
    CString rest = symbols;
    // Each call consumes at least one character, so the loop ends with the text.
    for (CString item = NextSymbolItem(rest); !item.IsEmpty(); item = NextSymbolItem(rest)) {
        CString symbol = item;
        symbol.Trim();
        symbol.MakeUpper();
        if (symbol.IsEmpty()) continue;
        if (barsWanted) {
            for (const auto& [box, field] :
                 {std::pair{&daily, kDailyClose}, {&weekly, kWeeklyClose}, {&monthly, kMonthlyClose}}) {
                if (!box->checked) continue;
                CRequestArray request;
                BuildFieldRequest(request, symbol, historicId, field, start, 0);
                send(request);
            }
            if (intraday.checked) {
                CString bareSymbol = item;
                bareSymbol.Trim(L" \t\r\n");
                bareSymbol.MakeUpper();
                sendIntradayBars(bareSymbol, start);
                if (enableIntraday.checked) sendIntradayBars(bareSymbol, 0);
            }
        }
        if (quotesWanted) {
            CRequestArray request;
            BuildFieldRequest(request, symbol, realtimeId,
                              enableIntraday.checked ? kIntradayClose : kLastPrice, 0, 0);
            send(request);
        }
    }
    return routed;
}
