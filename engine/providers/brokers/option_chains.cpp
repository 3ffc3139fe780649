#include "engine/providers/brokers/option_chains.h"

#include <algorithm>

#include "engine/core/date_helpers.h"

COptionSymbolDate::COptionSymbolDate(const CString& expiryText)
    : expiryText(expiryText), expiryDay(static_cast<std::int32_t>(ParseDateText(expiryText, CString()))) {}

std::int64_t COptionInfoByRoot::InsertOrReplace(std::unique_ptr<COptionSymbolDate> date) {
    const std::int32_t day = date->expiryDay;
    auto at = std::lower_bound(dates_.begin(), dates_.end(), day,
                               [](const std::unique_ptr<COptionSymbolDate>& held, std::int32_t d) {
                                   return held->expiryDay < d;
                               });
    const std::int64_t index = at - dates_.begin();
    if (at != dates_.end() && (*at)->expiryDay == day)
        *at = std::move(date);
    else
        dates_.insert(at, std::move(date));
    return index;
}

const COptionSymbolDate* COptionInfoByRoot::FindDay(std::int32_t day) const {
    for (const auto& date : dates_)
        if (date->expiryDay == day) return date.get();
    return nullptr;
}

COptionInfoByRoot* COptionInfoByRootMap::FindOrAdd(const CString& symbol, bool create) {
    auto found = chains_.find(symbol);
    if (found != chains_.end()) return found->second.get();
    if (!create) return nullptr;
    return chains_.emplace(symbol, std::make_unique<COptionInfoByRoot>(symbol)).first->second.get();
}
