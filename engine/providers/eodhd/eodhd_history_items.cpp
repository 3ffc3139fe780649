#include "engine/providers/eodhd/eodhd_history_items.h"

#include <cmath>
#include <cwchar>
#include <vector>

#include "engine/core/date_helpers.h"
#include "engine/core/json_document.h"
#include "engine/fundamentals/eodhd_readers.h"

namespace {

std::vector<CString> Tokens(const CString& line) {
    std::vector<CString> tokens;
    int start = 0;
    for (;;) {
        const int comma = line.Find(L',', start);
        tokens.push_back(comma < 0 ? line.Mid(start) : line.Mid(start, comma - start));
        if (comma < 0) break;
        start = comma + 1;
    }
    for (CString& token : tokens) token.Trim();
    return tokens;
}

std::int32_t DayOf(const CString& dateText) {
    return static_cast<std::int32_t>(std::floor(ParseDateText(dateText, L"")));
}

double NumberOf(const std::vector<CString>& tokens, size_t index) {
    return index < tokens.size() ? std::wcstod(tokens[index].GetString(), nullptr) : 0.0;
}

CEODHDData_Splits ReadSplitLine(const CString& line) {
    CEODHDData_Splits split;
    const std::vector<CString> tokens = Tokens(line);
    split.dateText = tokens[0];
    split.date = DayOf(split.dateText);
    if (tokens.size() > 1) {
        split.ratio = tokens[1];
        const int slash = split.ratio.Find(L'/');
        split.numerator = std::wcstod(split.ratio.GetString(), nullptr);
        split.denominator = slash < 0 ? 1.0 : std::wcstod(split.ratio.Mid(slash + 1).GetString(), nullptr);
        split.factor = split.denominator != 0 ? split.numerator / split.denominator : 0.0;
    }
    return split;
}

CEODHDData_ShortInterest ReadShortInterestLine(const CString& line) {
    CEODHDData_ShortInterest item;
    const std::vector<CString> tokens = Tokens(line);
    item.dateText = tokens[0];
    item.date = DayOf(item.dateText);
    item.shortInterest = NumberOf(tokens, 1);
    item.volume = NumberOf(tokens, 2);
    return item;
}

CEODHDData_MarketCap ReadMarketCapItem(CJsonItem& item) {
    CEODHDData_MarketCap value;
    for (; item.hasCurrent; item.Next()) {
        bool isNull = false;
        if (item.IsNamed(L"date")) {
            value.dateText = item.GetString(isNull);
            value.dateText.Replace(L"\t", L" ");
            value.dateSeen = true;
            value.date = DayOf(value.dateText);
        } else if (item.IsNamed(L"value")) {
            value.value = item.GetDouble(isNull);
            value.valueSeen = true;
            value.valueIsNull = isNull;
        }
    }
    return value;
}

}  // namespace

std::shared_ptr<CEODHDHistoricExtras> MakeEODHDHistoricExtras() {
    return std::make_shared<CEODHDHistoricExtras>();
}

void AppendEODHDDividends(CEODHDHistoricExtras& extras, const std::string& json) {
    CJsonDocument document;
    if (!document.Parse(json.c_str()) || !document.GetRoot() || !document.GetRoot()->isArray) return;
    for (CJsonItem* list = document.GetRoot(); list->hasCurrent; list->Next())
        if (std::unique_ptr<CJsonItem> item = list->GetChild())
            extras.dividends.push_back(std::make_unique<CEODHDData_Dividends>(std::move(item)));
}

void AppendEODHDSplitLine(CEODHDHistoricExtras& extras, const CString& line) {
    auto split = std::make_unique<CEODHDData_Splits>(ReadSplitLine(line));
    if (split->date >= 1) extras.splits.push_back(std::move(split));
}

void AppendEODHDShortInterestLine(CEODHDHistoricExtras& extras, const CString& line) {
    auto item = std::make_unique<CEODHDData_ShortInterest>(ReadShortInterestLine(line));
    if (item->date >= 1) extras.shortInterest.push_back(std::move(item));
}

void AppendEODHDMarketCaps(CEODHDHistoricExtras& extras, const std::string& json) {
    CJsonDocument document;
    if (!document.Parse(json.c_str()) || !document.GetRoot()) return;
    for (CJsonItem* list = document.GetRoot(); list->hasCurrent; list->Next()) {
        std::unique_ptr<CJsonItem> item = list->GetChild();
        if (!item) continue;
        auto value = std::make_unique<CEODHDData_MarketCap>(ReadMarketCapItem(*item));
        if (value->date > 0) extras.marketCap.push_back(std::move(value));
    }
}
