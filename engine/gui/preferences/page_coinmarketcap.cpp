#include "engine/gui/preferences/page_coinmarketcap.h"

#include "engine/settings/global_options.h"

namespace {

constexpr std::int32_t kDaySource = 221, kStoreDayData = 222, kToken = 249, kFrequency = 265;
constexpr std::int32_t kWebSite = 980;
constexpr int kMaxFrequency = 480;
constexpr std::int32_t kTokenPresent = 1;

}  // namespace

std::int32_t CPreferencePageSourceCoinmarketcap::GetWebSiteOption() const { return kWebSite; }

void CPreferencePageSourceCoinmarketcap::LoadProperties() {
    const SourceOptions source{L"Coinmarketcap", kDaySource, 0, kFrequency, 0, 0, kStoreDayData, 0, 0};
    std::vector<PreferenceRow> rows;
    // The day source and the interval sit under "General"; the interval reaches eight hours.
    for (PreferenceRow& row : UpdateRows(source)) {
        if (row.option == 0) continue;
        row.group = L"General";
        if (row.option == kFrequency) row.spinMax = kMaxFrequency;
        rows.push_back(std::move(row));
    }
    rows.push_back({L"Account Information", L"Token", PreferenceKind::Masked, kToken,
                    L"Enter Token supplied by CoinMarketCap"});
    rows.push_back(DayDataRow(source));
    BuildRows(rows);
}

void CPreferencePageSourceCoinmarketcap::StoreToken() {
    if (!StoreText(kToken)) return;
    // A new token is tried afresh, even after the service refused the previous one; an emptied
    // token stays "none" as the store set it, so that no request goes out without one.
    if (!options_.GetStringOption(kToken).IsEmpty()) options_.SetCoinMarketCapKeyState(kTokenPresent);
    // The wake queues at most one pass request however often the token changes before the
    // thread takes it; without a running thread it does nothing.
    if (actions_.wakeStreamThreads) actions_.wakeStreamThreads(kSourceId);
}

void CPreferencePageSourceCoinmarketcap::SaveProperties() {
    // The day-source switch takes effect at the next start; its description says so, no prompt.
    StoreLongs({kStoreDayData, kDaySource});
    StoreToken();
    StoreUpdateFrequency(kFrequency, kMaxFrequency);
}
