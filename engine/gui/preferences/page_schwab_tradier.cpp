#include "engine/gui/preferences/page_schwab_tradier.h"

#include <cmath>

#include "engine/providers/schwab/schwab_request.h"
#include "engine/providers/tradier/tradier_info.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"

namespace {

namespace ids = jov::options::ids;

constexpr const wchar_t* kDay = L"%d %B %Y";
// The Schwab snapshot source's quote set.
constexpr int kSchwabQuoteSource = 14;

namespace schwab {
constexpr std::int32_t kDaySource = 228, kHistoricSource = 229, kFrequency = 427, kUpdateTime = 440,
                       kTimeZone = 441, kAccountInfo = 429, kStoreDayData = 241, kFolder = 426,
                       kValidTill = 424, kLastUpdate = 442;
}
namespace tradier {
constexpr std::int32_t kDaySource = 411, kHistoricSource = 412, kFrequency = 409, kUpdateTime = 416,
                       kTimeZone = 417, kStoreDayData = 410, kFolder = 415, kValidTill = 408,
                       kLastUpdate = 418;
}

}  // namespace

CString CPreferencePageSourceSchwab::SignInText(bool) const {
    return ValidTill(Long(schwab::kValidTill), kDay);
}

std::vector<CEnginePreferencePage::WebLink> CPreferencePageSourceSchwab::GetWebLinks() const {
    return {{L"<Goto Schwab>", ids::kSchwabWebSite}, SignInLink(), {L"<Tips>", ids::kBrokerTipsWebSite}};
}

const CPreferencePageSource::SourceOptions& CPreferencePageSourceSchwab::Source() {
    using namespace schwab;
    static const SourceOptions source{
        L"Schwab", kDaySource, kHistoricSource, kFrequency, kUpdateTime, kTimeZone, kStoreDayData, 0, 0};
    return source;
}

const CPreferencePageSource::SourceOptions& CPreferencePageSourceTradier::Source() {
    using namespace tradier;
    static const SourceOptions source{
        L"Tradier", kDaySource, kHistoricSource, kFrequency, kUpdateTime, kTimeZone, kStoreDayData, 0, 0};
    return source;
}

void CPreferencePageSourceSchwab::LoadProperties() {
    using namespace schwab;
    const SourceOptions& source = Source();
    std::vector<PreferenceRow> rows = AccountRows(L"Schwab", L"Schwab");
    Append(rows, BrokerUpdateRows(source));
    rows.push_back(AccountInfoRow(kAccountInfo));
    rows.push_back(DayDataRow(source));
    rows.push_back(BrokerFolderRow(kFolder));
    BuildRows(rows);
}

void CPreferencePageSourceSchwab::SaveProperties() {
    using namespace schwab;
    bool schedule = StoreSourceSettings(Source(), kFolder, kSchwabQuoteSource);
    schedule |= StoreAccountInfo(kAccountInfo);
    if (TakeClear()) ClearSchwabCredentials();
    if (schedule) ScheduleChanged(kLastUpdate);
    UpdateSignInStatus();
}

CString CPreferencePageSourceTradier::SignInText(bool firstBuild) const {
    const double validTill = options_.GetDoubleOption(tradier::kValidTill);
    // The build step shows the stored moment with the renewal note; later only its day.
    if (firstBuild) return ValidTill(validTill, kDay, L" (with AUTO-RENEW)");
    return ValidTill(std::floor(validTill), kDay);
}

std::vector<CEnginePreferencePage::WebLink> CPreferencePageSourceTradier::GetWebLinks() const {
    return {{L"<Goto Tradier>", ids::kTradierWebSite}, SignInLink()};
}

void CPreferencePageSourceTradier::LoadProperties() {
    using namespace tradier;
    const SourceOptions& source = Source();
    std::vector<PreferenceRow> rows = AccountRows(L"Tradier", L"Tradier");
    Append(rows, BrokerUpdateRows(source));
    rows[2].description =
        L"If enabled Tradier and Tradier2 are available as Day Sources, if this option is changed "
        L"you should close and restart jov.";
    rows.push_back(DayDataRow(source));
    rows.push_back(BrokerFolderRow(kFolder));
    BuildRows(rows);
}

void CPreferencePageSourceTradier::SaveProperties() {
    using namespace tradier;
    const bool schedule = StoreSourceSettings(Source(), kFolder);
    if (TakeClear()) ClearTradierCredentials();
    if (schedule) ScheduleChanged(kLastUpdate);
    UpdateSignInStatus();
}
