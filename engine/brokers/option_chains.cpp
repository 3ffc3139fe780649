#include "engine/brokers/option_chains.h"

#include <algorithm>

#include <chrono>
#include <cwchar>

namespace {

// The OLE day of a year-month-day text ("2024-03-15" or "2024-3-15"); 0 when it is no date.
std::int32_t ExpiryDayOf(const CString& text) {
    int year = 0, month = 0, day = 0;
    wchar_t rest = 0;
    if (std::swscanf(text.GetString(), L"%d-%d-%d%lc", &year, &month, &day, &rest) != 3) return 0;
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    if (!date.ok()) return 0;
    constexpr int kOleEpochToUnixEpoch = 25569;  // 1899-12-30 to 1970-01-01
    return static_cast<std::int32_t>(std::chrono::sys_days(date).time_since_epoch().count()) +
           kOleEpochToUnixEpoch;
}

}  // namespace

COptionSymbolDate::COptionSymbolDate(const CString& expiryText)
    : expiryText(expiryText), expiryDay(ExpiryDayOf(expiryText)) {}

void COptionSymbolDate::ClearStatistics() {
    putVolume = callVolume = putCallVolumeRatio = 0.0;
    putOpenInterest = callOpenInterest = putCallOpenInterestRatio = 0.0;
    totalVolume = totalOpenInterest = volumeStrikeSum = strikeOpenInterestSum = 0.0;
    volumeWeightedStrike = openInterestWeightedStrike = 0.0;
}

void COptionSymbolDate::AddContract(const COptionContractFigures& figures) {
    (figures.put ? putVolume : callVolume) += figures.volume;
    (figures.put ? putOpenInterest : callOpenInterest) += figures.openInterest;
    totalVolume += figures.volume;
    totalOpenInterest += figures.openInterest;
    volumeStrikeSum += figures.volume * figures.strike;
    strikeOpenInterestSum += figures.strike * figures.openInterest;
}

void COptionSymbolDate::FinishStatistics() {
    if (callVolume != 0.0) putCallVolumeRatio = putVolume / callVolume;
    if (callOpenInterest != 0.0) putCallOpenInterestRatio = putOpenInterest / callOpenInterest;
    if (volumeStrikeSum != 0.0 && totalVolume != 0.0) volumeWeightedStrike = volumeStrikeSum / totalVolume;
    if (strikeOpenInterestSum != 0.0 && totalOpenInterest != 0.0)
        openInterestWeightedStrike = strikeOpenInterestSum / totalOpenInterest;
}

std::int64_t COptionInfoByRoot::InsertOrReplace(std::unique_ptr<COptionSymbolDate> date) {
    const std::int32_t day = date->expiryDay;
    auto at = std::lower_bound(
        dates_.begin(), dates_.end(), day,
        [](const std::unique_ptr<COptionSymbolDate>& held, std::int32_t d) { return held->expiryDay < d; });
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
