#include "engine/settings/setting_effect.h"

#include <algorithm>
#include <iterator>

#include "engine/settings/option_ids.h"

namespace jov::options {

namespace {

// The snapshot and poll frequencies of the streaming sources.
constexpr std::int32_t kUpdateFrequencies[] = {213, 235, 240, 254, 257, 265, 273, 279, 313, 409, 427};

// Read where they are used: a request, a connection or a page opened from now on takes the new
// value. First the providers' and services' addresses; then the certificate authorities, the web
// pages the windows open, whether quotes and raw intraday data are kept, the Stockwatch exchanges
// and days (its client reads them as it runs) and FMP's bid and ask. (The grid line intensity is
// not among them: its windows are repainted from the GUI thread, which Preferences' Apply runs
// on.)
constexpr std::int32_t kProviderAddresses[] = {
    ids::kEodhdApiHost,       ids::kFmpApiHost,       ids::kYahooCookieHost,      ids::kYahooQueryHost,
    ids::kTiingoApiHost,      ids::kTiingoStreamHost, ids::kCoinMarketCapApiHost, ids::kProfitScoreApiHost,
    ids::kFinDynamicsApiHost, ids::kEodhdStreamHost,  ids::kFmpStockStreamHost,   ids::kFmpCryptoStreamHost,
    ids::kMakerWebHost,       ids::kOwnDataHost,      ids::kWebHistoryHost,       ids::kStockwatchHost,
    ids::kTdaApiHost,         ids::kETradeApiHost,    ids::kETradeAuthorizePage,  ids::kSchwabApiHost,
    ids::kTradierApiHost,     ids::kTradierStreamHost};
constexpr std::int32_t kReadAtUse[] = {
    ids::kCaBundle,
    // web pages
    965, 966, 967, 968, 969, 970, 971, 984, 985, 990, 991, 992, 993, 934, 935, 936, 937, 938, 939,
    ids::kTdaAuthHost, ids::kSchwabAuthHost, ids::kTradierAuthHost, ids::kSchwabWebSite, ids::kTradierWebSite,
    ids::kTdaWebSite, ids::kETradeWebSite, ids::kBrokerTipsWebSite, ids::kTdaConsumerKeyHelp,
    ids::kListenerRedirectPage, ids::kListenerRedirectPage + 1, ids::kListenerRedirectPage + 2,
    ids::kListenerRedirectPage + 3,
    // whether the day's quotes and raw intraday data are kept
    171, 172, 173, 174, 175, 210, 222, 238, 241, 255, 258, 312, 410, 338, 339, 340, 341,
    // Stockwatch
    90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 105, 205, 207,
    // FMP's snapshot bid and ask
    445};

template <std::size_t N>
bool Holds(const std::int32_t (&ids)[N], std::int32_t id) {
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

}  // namespace

SettingEffect EffectOfChange(std::int32_t id) {
    if (Holds(kUpdateFrequencies, id)) return SettingEffect::kStreamsTold;
    if (Holds(kProviderAddresses, id) || Holds(kReadAtUse, id)) return SettingEffect::kNextUse;
    return SettingEffect::kRestart;
}

bool IsProviderAddress(std::int32_t id) { return Holds(kProviderAddresses, id); }

}  // namespace jov::options
