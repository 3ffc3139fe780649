#include "engine/gui/preferences/page_stockwatch.h"

#include "engine/providers/stockwatch/stockwatch_exchanges.h"

namespace {

constexpr std::int32_t kFolder = 89, kLoginId = 103, kPassword = 104, kMarketDays = 105;
constexpr std::int32_t kStockwatchWebSite = 937;
constexpr const wchar_t* kExchangesGroup = L"Choose Exchanges for Market Day Updates";

}  // namespace

std::int32_t CPreferencePageSourceStockWatch::GetWebSiteOption() const { return kStockwatchWebSite; }

void CPreferencePageSourceStockWatch::LoadProperties() {
    using K = PreferenceKind;
    std::vector<PreferenceRow> rows{
        {L"Account Information", L"Login ID", K::Text, kLoginId, L"Enter Stockwatch Login ID"},
        {L"Account Information", L"Password", K::Masked, kPassword, L"Enter Stockwatch password"},
        {L"Settings for Market Day Downloads", L"File Path", K::Folder, kFolder,
         L"Enter path to store retrieved data"},
        {L"Settings for Market Day Downloads", L"Market Days", K::Number, kMarketDays,
         L"Minimum no of market days to retrieve", L"ddd", 0, 100},
    };
    for (const wchar_t* letter = kExchangeLetters; *letter; ++letter)
        rows.push_back({kExchangesGroup, StockwatchExchangeName(*letter), K::YesNo,
                        StockwatchExchangeOption(*letter),
                        L"Include this exchange for whole market data retrieval"});
    BuildRows(rows);
}

void CPreferencePageSourceStockWatch::SaveProperties() {
    // The store trims the login ID and enciphers both account values.
    StoreText(kLoginId);
    StoreText(kPassword);
    StoreText(kFolder);
    StoreClamped(kMarketDays, 0, 100);
    // The Stockwatch client reads these as it runs: no restart, no notice.
    for (const wchar_t* letter = kExchangeLetters; *letter; ++letter)
        StoreLong(StockwatchExchangeOption(*letter));
}
