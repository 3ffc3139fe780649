#include "engine/gui/preferences/page_general.h"

#include "engine/settings/global_options.h"

using jov::ui::CBCGPProp;
using jov::ui::PropValue;
using jov::ui::PropValueToInt;
using jov::ui::PropValueToText;

namespace {

constexpr std::int32_t kDaySource = 19, kHistoricSource = 35, kDataFolder = 22, kIntradayFolder = 56;
constexpr std::int32_t kSaveInterval = 54, kBackup = 55, kInfoAlerts = 225, kCrashReporting = 139;
constexpr std::int32_t kCrashReportingType = 140, kGridLines = 151, kBiggerFont = 69;
constexpr std::int32_t kProxyUse = 18, kProxySecure = 52, kProxyAddress = 16, kProxyPort = 17;
constexpr std::int32_t kProxyUser = 50, kProxyPassword = 51, kDeleteOnce = 176, kDeleteAlways = 177;
constexpr std::int32_t kDeleteExtraAll = 333, kDeleteExtraEodhd = 334, kDeleteExtraFmp = 335;
constexpr std::int32_t kDeleteExtraIb = 336, kDeleteExtraIqfeed = 337;
constexpr std::int32_t kMakerWebSite = 970;

constexpr const wchar_t* kSources = L"Default Datasources";
constexpr const wchar_t* kFiles = L"File / Save Options";
constexpr const wchar_t* kProxy = L"Proxy Settings";
constexpr const wchar_t* kOther = L"Other";

const wchar_t* const kExtraDataText =
    L" additional stored will be deleted on exit. Ensures all data will be re-requested and no stored data "
    L"used when "
    L"data is reloaded. Setting will revert to No on next run.";

std::vector<PreferenceRow> GeneralRows() {
    static const CString eodhd = CString(L"(Default: No) If yes, only EODHD") + kExtraDataText;
    static const CString fmp = CString(L"(Default: No) If yes, only FMP") + kExtraDataText;
    static const CString ib = CString(L"(Default: No) If yes, only InteractiveBrokers") + kExtraDataText;
    static const CString iqfeed = CString(L"(Default: No) If yes, only IQFeed") + kExtraDataText;
    using K = PreferenceKind;
    return {
        {kSources, L"Default Day Source", K::Custom, kDaySource, L"Default data source for day formulae"},
        {kSources, L"Default Historic Source", K::Custom, kHistoricSource,
         L"Default data source for historic formulae"},
        {kFiles, L"Day / Historic Data Path", K::Folder, kDataFolder, L"Enter path for Day / Historic data"},
        {kFiles, L"Intraday Data Path", K::Folder, kIntradayFolder, L"Enter path for Intraday data"},
        {kFiles, L"Save Day/Intraday Every X Minutes", K::Number, kSaveInterval,
         L"Choose an interval, 0 will save on program exit only", L"ddd", 0, 999},
        {kFiles, L"Make Backup", K::YesNo, kBackup, L"Make backup of day and intraday before saving"},
        {kFiles, L"Delete All Data on Exit - Once", K::YesNo, kDeleteOnce,
         L"(Default: No) If yes, all market data files will be deleted on exit. Use for occasional "
         L"housekeeping or due "
         L"to database corruption. Setting will revert to No on next run."},
        {kFiles, L"Delete Extra Data for all Sources on Exit - Once", K::YesNo, kDeleteExtraAll,
         L"(Default: No) If yes, all additional stored data for all sources will be deleted on exit. Ensures "
         L"all data "
         L"will be re-requested and no stored data used when data is reloaded. Setting will revert to No on "
         L"next run."},
        {kFiles, L"Delete Extra Data for EODHD only- Once", K::YesNo, kDeleteExtraEodhd, eodhd.GetString()},
        {kFiles, L"Delete Extra Data for FMP only- Once", K::YesNo, kDeleteExtraFmp, fmp.GetString()},
        {kFiles, L"Delete Extra Data for InteractiveBrokers only- Once", K::YesNo, kDeleteExtraIb,
         ib.GetString()},
        {kFiles, L"Delete Extra Data for IQFeed only- Once", K::YesNo, kDeleteExtraIqfeed,
         iqfeed.GetString()},
        {kFiles, L"Delete All Data on Exit - Always", K::YesNo, kDeleteAlways,
         L"(Default: No) If Yes, All market data files will be deleted whenever jov is closed. This is not "
         L"recommended, but may be appropriate depending on your requirements."},
        {kProxy, L"Use Proxy Settings", K::YesNo, kProxyUse, L"Use the proxy settings entered"},
        {kProxy, L"Address", K::Text, kProxyAddress,
         L"Enter IP address of proxy server (in format xxx.xxx.xxx.xxx)"},
        {kProxy, L"Port", K::Custom, kProxyPort, L"Enter the port of the proxy server", L"dddd", 0, 9999},
        {kProxy, L"Proxy Requires UserID and Password", K::YesNo, kProxySecure,
         L"Proxy will use the userid and password specified"},
        {kProxy, L"User ID", K::Text, kProxyUser, L"Enter the proxy user id"},
        {kProxy, L"Password", K::Masked, kProxyPassword, L"Enter the proxy password"},
        {kOther, L"Enable Information Alerts", K::YesNo, kInfoAlerts,
         L"If enabled you will be notified with a popup when there is a new program release (including minor "
         L"updates) "
         L"or other important information"},
        {kOther, L"Enable Crash Reporting", K::YesNo, kCrashReporting,
         L"Allows for a crash report to be generated and sent for analysis. Before any report is sent, "
         L"details are "
         L"shown, and authorization requested. Requires restarting jov for the change to take effect"},
        {kOther, L"Set Crash Reporting Type", K::Custom, kCrashReportingType,
         L"Set value as indicated by support, choose 0 for standard crash reporting, requires program "
         L"restart if "
         L"changed",
         L"ddd", 0, 10},
        {kOther, L"Set Grid Line Intensity", K::Slider, kGridLines,
         L"Choose grid lines intensity (default 10)"},
        {kOther, L"Use Bigger Font", K::YesNo, kBiggerFont,
         L"Use bigger font in grids (including in jovCompanion). Requires restarting jov"},
    };
}

}  // namespace

CPreferencePageGeneral::CPreferencePageGeneral(CGlobalOptions& options, const PreferenceActions& actions)
    : CEnginePreferencePage(options, actions) {}

std::int32_t CPreferencePageGeneral::GetWebSiteOption() const { return kMakerWebSite; }

std::unique_ptr<CBCGPProp> CPreferencePageGeneral::BuildCustomItem(const PreferenceRow& row) {
    switch (row.option) {
        case kDaySource:
            return MakeSourceItem(row, options_.GetRealtimeSourceList());
        case kHistoricSource:
            return MakeSourceItem(row, options_.GetHistoricSourceList());
        case kProxyPort: {
            // The port is kept as text; the item shows its number (0 for text that is none).
            auto item = std::make_unique<CBCGPProp>(
                row.label, PropValue(PropValueToInt(PropValue(Text(kProxyPort)))), row.description, row.mask);
            item->EnableSpinControl(true, row.spinMin, row.spinMax);
            return item;
        }
        case kCrashReportingType: {
            if (Long(kCrashReportingType) > 0) advanced_ = true;
            if (!advanced_) return nullptr;
            auto item = std::make_unique<CBCGPProp>(row.label, PropValue(Long(kCrashReportingType)),
                                                    row.description, row.mask);
            item->EnableSpinControl(true, row.spinMin, row.spinMax);
            return item;
        }
        default:
            return nullptr;
    }
}

void CPreferencePageGeneral::LoadProperties() {
    BuildRows(GeneralRows(), {kSources, kFiles, kProxy, kOther});
}

void CPreferencePageGeneral::SaveProperties() {
    bool changed = false;
    changed |= StoreText(kDaySource);
    changed |= StoreText(kHistoricSource);
    changed |= StoreText(kDataFolder);
    changed |= StoreText(kIntradayFolder);
    changed |= StoreClamped(kSaveInterval, 0, 999);
    changed |= StoreLongs({kBackup, kInfoAlerts, kCrashReporting});
    if (advanced_) changed |= StoreLong(kCrashReportingType);
    if (StoreLong(kGridLines)) {
        changed = true;
        if (actions_.applyGridColorsToAllWindows) actions_.applyGridColorsToAllWindows();
    }
    changed |= StoreLongs({kBiggerFont, kProxyUse, kProxySecure});
    changed |= StoreText(kProxyAddress);
    if (const CBCGPProp* port = Item(kProxyPort)) {
        CString text;
        text.Format(L"%d", PropValueToInt(port->GetValue()));
        changed |= StoreTextValue(kProxyPort, text);
    }
    changed |= StoreText(kProxyUser);
    changed |= StoreText(kProxyPassword);
    changed |= StoreLongs({kDeleteOnce, kDeleteAlways});
    changed |=
        StoreLongs({kDeleteExtraAll, kDeleteExtraIqfeed, kDeleteExtraIb, kDeleteExtraEodhd, kDeleteExtraFmp});
    if (changed) options_.GetSettingsCounters().AddGeneralPreferencesChange();
}
