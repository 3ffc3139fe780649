#include "engine/providers/yahoo/yahoo_day_answer.h"

#include <string>

namespace {

// The value of the root's only member, walked from its first member; null when the root is no
// object with exactly one member.
std::unique_ptr<CJsonItem> ResultList(CJsonDocument& document) {
    CJsonItem* root = document.GetRoot();
    if (!root || !root->value || !root->value->IsObject() || root->count != 1) return nullptr;
    CJsonItem envelope(root->value);
    if (!envelope.Descend()) return nullptr;
    return envelope.GetChild();
}

}  // namespace

int CYahooDayAnswer::ParseQuoteBody(std::string_view body) {
    if (body.empty()) return 0;
    if (body.front() != '{') {
        badResponse = true;
        return 0;
    }
    const std::string text(body);
    if (!document.Parse(text.c_str())) return 0;
    std::unique_ptr<CJsonItem> list = ResultList(document);
    if (!list || !list->isArray || list->count == 0) return 0;
    int count = 0;
    for (; list->hasCurrent; list->Next()) {
        std::unique_ptr<CJsonItem> quote = list->GetChild();
        auto record = std::make_unique<CRawQuoteYahoo>(std::move(quote));
        if (record->symbol.value.IsEmpty()) continue;
        const CString key = record->symbol.value;
        quoteMap[key] = std::move(record);
        ++count;
    }
    return count;
}

std::unique_ptr<CRawQuoteYahooPrice> CYahooDayAnswer::ParseQuoteSummaryBody(std::string_view body) {
    if (body.empty()) return nullptr;
    if (body.front() != '{') {
        badResponse = true;
        return nullptr;
    }
    CJsonDocument summary;
    const std::string text(body);
    if (!summary.Parse(text.c_str())) return nullptr;
    CJsonItem* root = summary.GetRoot();
    if (!root || !root->value || !root->value->IsObject() || root->count != 1) return nullptr;
    std::unique_ptr<CJsonItem> list = ResultList(summary);
    if (!list || list->count == 0 || !list->isArray) return std::make_unique<CRawQuoteYahooPrice>(nullptr);
    std::unique_ptr<CRawQuoteYahooPrice> last;
    for (; list->hasCurrent; list->Next()) {
        std::unique_ptr<CJsonItem> result = list->GetChild();
        std::unique_ptr<CJsonItem> price;
        if (result && result->value && result->value->IsObject() && result->hasCurrent)
            price = result->GetChild();
        last = std::make_unique<CRawQuoteYahooPrice>(std::move(price));
    }
    return last;
}
