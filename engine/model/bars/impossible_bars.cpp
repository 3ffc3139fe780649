#include "engine/model/bars/impossible_bars.h"

#include "engine/core/date_helpers.h"
#include "engine/core/possible_values.h"
#include "engine/core/status_logs.h"

bool CImpossibleBars::Refuses(const CHistoricBar& bar) {
    const struct {
        const wchar_t* name;
        double value;
        MarketValueKind kind;
    } fields[] = {{L"open", bar.open, MarketValueKind::kPrice},
                  {L"high", bar.high, MarketValueKind::kPrice},
                  {L"low", bar.low, MarketValueKind::kPrice},
                  {L"close", bar.close, MarketValueKind::kPrice},
                  {L"adjusted close", bar.adjustedClose, MarketValueKind::kPrice},
                  {L"volume", bar.volume, MarketValueKind::kSize}};
    for (const auto& field : fields) {
        if (IsPossibleMarketValue(field.value, field.kind)) continue;
        if (count_++ == 0) {
            firstDay_ = bar.day;
            firstField_ = field.name;
            firstValue_ = field.value;
        }
        return true;
    }
    return false;
}

void CImpossibleBars::Report(int logId, const CString& symbol) const {
    if (count_ == 0) return;
    CString line;
    line.Format(L"%s: %d bar%s refused, no possible value: %s %g on %s", symbol.GetString(), count_,
                count_ == 1 ? L"" : L"s", firstField_, firstValue_, FormatIsoDay(firstDay_).GetString());
    AddStatusLine(logId, line);
}
