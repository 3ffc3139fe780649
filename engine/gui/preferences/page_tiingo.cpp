#include "engine/gui/preferences/page_tiingo.h"

#include "engine/providers/tiingo/tiingo_ticker_directory.h"

namespace {

constexpr std::int32_t kToken = 203, kAdjusted = 206, kDaySource = 219, kHistoricSource = 220;
constexpr std::int32_t kFrequency = 235, kStoreDayData = 238, kForceRecalc = 34;
constexpr std::int32_t kTiingoWebSite = 969, kBarChartWebSite = 968;
constexpr const wchar_t* kAccount = L"Account Information";
constexpr const wchar_t* kHistoric = L"Historic Preferences";

}  // namespace

PreferenceRow CPreferencePageSourceTiingo::TokenRow() {
    return {kAccount, L"Token", PreferenceKind::Masked, kToken, L"Enter Token supplied by Tiingo"};
}

PreferenceRow CPreferencePageSourceTiingo::AdjustmentRow() {
    return {
        kHistoric, L"Historic Data Adjusted For Splits and Dividends", PreferenceKind::YesNo, kAdjusted,
        L"[default : No] No = Unadjusted, Yes = split and dividend adjusted). (original values remain "
        L"available "
        L"via jovhUnadjustedClose and jovhAdjustedClose). All data should be re-retrieved if this setting is "
        L"changed."};
}

bool CPreferencePageSourceTiingo::StoreToken() {
    if (!StoreText(kToken)) return false;
    GetTiingoTickerDirectory().RaiseTokenChanged();
    return true;
}

std::int32_t CPreferencePageSourceTiingo::GetWebSiteOption() const { return kTiingoWebSite; }

void CPreferencePageSourceTiingo::LoadProperties() {
    // Tiingo has no daily historic refresh of its own: no update time rows.
    const SourceOptions source{L"Tiingo", kDaySource, kHistoricSource, kFrequency, 0, 0, kStoreDayData, 0, 0};
    std::vector<PreferenceRow> rows{TokenRow()};
    Append(rows, OwnUpdateRows(source));
    rows.push_back(AdjustmentRow());
    rows.push_back(DayDataRow(source));
    BuildRows(rows);
}

void CPreferencePageSourceTiingo::SaveProperties() {
    if (StoreLongs({kAdjusted, kDaySource, kHistoricSource}) && actions_.promptRestart)
        actions_.promptRestart(true);
    StoreToken();
    StoreLong(kStoreDayData);
    StoreUpdateFrequency(kFrequency);
}

std::int32_t CPreferencePageSourceBarChart::GetWebSiteOption() const { return kBarChartWebSite; }

void CPreferencePageSourceBarChart::LoadProperties() { BuildRows({TokenRow(), AdjustmentRow()}); }

void CPreferencePageSourceBarChart::SaveProperties() {
    StoreToken();
    // Stored indicator values follow the adjustment: recalculated at the next start.
    if (StoreLong(kAdjusted)) StoreLongValue(kForceRecalc, 1);
}
