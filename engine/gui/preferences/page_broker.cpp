#include "engine/gui/preferences/page_broker.h"

#include "engine/gui/sign_in/sign_in_status.h"
#include "engine/settings/global_options.h"
#include "platform/ui/property_editors.h"

using jov::ui::CBCGPProp;
using jov::ui::PropValue;
using jov::ui::PropValueToInt;

namespace {
constexpr std::int32_t kCrashReporting = 139;
}

void CPreferencePageBroker::UpdateSignInStatus() {
    if (CBCGPProp* item = Item(kSignInRow)) item->SetValue(PropValue(SignInText(false)));
}

void CPreferencePageBroker::OpenSignIn() {
    if (actions_.openSignIn) actions_.openSignIn(static_cast<int>(broker_));
}

CString CPreferencePageBroker::ValidTill(double date, const wchar_t* format, const wchar_t* suffix) {
    if (!(date > 0)) return kNotConnected;
    return L"Valid till " + FormatOleDate(date, format) + suffix;
}

std::vector<PreferenceRow> CPreferencePageBroker::AccountRows(const wchar_t* label,
                                                              const wchar_t* shortName) {
    return {
        {kAccountGroup, L"Secure Login", PreferenceKind::Custom, kSignInRow,
         L"Click button to open sign in windows"},
        {kAccountGroup, L"Clear " + CString(label) + L" Authorization", PreferenceKind::Custom, kClearRow,
         L"If enabled will delete all " + CString(shortName) +
             L" authorizations and you would need to re-login to connect."},
    };
}

bool CPreferencePageBroker::StoreSourceSettings(const SourceOptions& source, std::int32_t folder,
                                                int quoteSetSource) {
    bool changed = StoreLongs({source.storeDayData, source.daySource, source.historicSource});
    changed |= StoreSnapshotFrequency(source.frequency, quoteSetSource);
    changed |= StoreText(folder);
    changed |= StoreUpdateTime(source.updateTime);
    changed |= StoreChoice(source.timeZone, TimeZoneChoices(), 0);
    return changed;
}

std::vector<PreferenceRow> CPreferencePageBroker::BrokerUpdateRows(const SourceOptions& source) {
    std::vector<PreferenceRow> rows = UpdateRows(source);
    for (PreferenceRow& row : rows)
        if (row.option == source.frequency) row.label = L"Snapshot Update Frequency (minutes)";
    return rows;
}

PreferenceRow CPreferencePageBroker::BrokerFolderRow(std::int32_t option) {
    PreferenceRow row = FolderRow(option);
    row.group = kStorageGroup;
    return row;
}

PreferenceRow CPreferencePageBroker::AccountInfoRow(std::int32_t option) {
    return {
        kUpdateGroup, L"Request Account Info", PreferenceKind::YesNo, option,
        L"If enabled jov2 will also request account balances, positions etc., if this option is changed you "
        L"should close and restart jov2."};
}

std::unique_ptr<CBCGPProp> CPreferencePageBroker::BuildCustomItem(const PreferenceRow& row) {
    if (row.option == kSignInRow) {
        auto item = std::make_unique<jov::ui::CButtonProp>(row.label, SignInText(true), row.description);
        item->SetButtonCaption(L"Sign in...");
        item->SetOnClick([this] { OpenSignIn(); });
        return item;
    }
    if (row.option == kClearRow) return MakeYesNo(row.label, 0, row.description);
    if (row.label == L"Historic update time") return MakeUpdateTimeItem(row);
    if (row.label == L"Timezone of Historic update time") return MakeTimeZoneItem(row);
    return nullptr;
}

void CPreferencePageBroker::RunPageCommand(std::int32_t command) {
    if (command == kSignInCommand) OpenSignIn();
}

bool CPreferencePageBroker::TakeClear() {
    CBCGPProp* item = Item(kClearRow);
    if (!item || PropValueToInt(item->GetValue()) != 1) return false;
    item->SetValue(PropValue(std::int32_t{0}));
    return true;
}

bool CPreferencePageBroker::StoreSnapshotFrequency(std::int32_t option, int quoteSetSource) {
    if (!StoreClamped(option, 1, 240)) return false;
    if (actions_.notifyStreamsSettingsChanged) actions_.notifyStreamsSettingsChanged();
    if (quoteSetSource != 0 && actions_.emptyQuoteSet) actions_.emptyQuoteSet(quoteSetSource);
    return true;
}

bool CPreferencePageBroker::StoreAccountInfo(std::int32_t option) {
    if (!StoreLong(option)) return false;
    if (Long(option) == 1) StoreLongValue(kCrashReporting, 0);
    return true;
}
