#include "engine/settings/global_options.h"

#include <algorithm>

#include "common/catalogue/field_catalog.h"
#include "common/helpers/text_cipher.h"
#include "engine/database/database.h"
#include "engine/net/listener_port.h"
#include "engine/settings/data_folders.h"
#include "engine/settings/historic_settings_bridge.h"
#include "engine/settings/lookback_start.h"
#include "engine/settings/network_options_bridge.h"
#include "engine/settings/option_ids.h"

using namespace jov::options;

namespace {

// Option ids below this are found by direct index.
constexpr std::int32_t kLongIndexLimit = 1 << 16;

std::atomic<CGlobalOptions*> gOptions{nullptr};

// Which updater serves which table: the sources of the accessor table.
struct TableSources {
    const wchar_t* table;
    bool tradier, schwab, eodhd, fmp;
};
constexpr TableSources kTables[] = {
    {L"EODHDEarnings", false, false, true, true},
    {L"EODHDEarnings_Y", false, false, true, false},
    {L"EODHDEarnings_Trend", false, false, true, false},
    {L"HistStats", false, false, true, true},
    {L"EODHDOther", false, false, true, false},
    {L"ShortInterest", false, false, true, false},
    {L"Dividends", false, false, true, true},
    {L"OptionDate", true, true, true, false},
    {L"OptionSymbols", true, true, true, false},
    {L"Constituents", false, false, true, false},
    {L"Constituents_Historic", false, false, true, false},
    {L"InsiderTransactions", false, false, true, true},
    {L"Summary", false, false, true, true},
    {L"BalanceSheet_Q", false, false, true, true},
    {L"BalanceSheet_Y", false, false, true, true},
    {L"IncomeStatement_Q", false, false, true, true},
    {L"IncomeStatement_Y", false, false, true, true},
    {L"CashFlow_Q", false, false, true, true},
    {L"CashFlow_Y", false, false, true, true},
    {L"BulkSplits", false, false, false, true},
    {L"Estimates", false, false, false, true},
    {L"AnalystRatings", false, false, false, true},
    {L"KeyMetrics_Q", false, false, false, true},
    {L"KeyMetrics_Y", false, false, false, true},
    {L"Ratios_Q", false, false, false, true},
    {L"Ratios_Y", false, false, false, true},
    {L"MarketCap", false, false, true, true},
    {L"GrowthBalanceSheet_Q", false, false, false, true},
    {L"GrowthBalanceSheet_Y", false, false, false, true},
    {L"GrowthIncomeStatement_Q", false, false, false, true},
    {L"GrowthIncomeStatement_Y", false, false, false, true},
    {L"GrowthCashFlow_Q", false, false, false, true},
    {L"GrowthCashFlow_Y", false, false, false, true},
    {L"GrowthFinancials_Q", false, false, false, true},
    {L"GrowthFinancials_Y", false, false, false, true},
    {L"Bulk_Historic", false, false, true, true},
};

}  // namespace

void SetGlobalOptions(CGlobalOptions* options) {
    gOptions.store(options);
    if (options) {
        ConnectNetworkLayerToOptions();
        ConnectHistoricLayersToOptions();
    }
}
CGlobalOptions* GetGlobalOptions() { return gOptions.load(); }
CGlobalDoc* GetGlobalDocument() {
    const CGlobalOptions* options = gOptions.load();
    return options ? options->GetGlobalDoc() : nullptr;
}
double GetDoubleOption(std::int32_t id) {
    CGlobalOptions* options = gOptions.load();
    return options ? options->GetDoubleOption(id) : -1.0;
}
bool SetDoubleOption(std::int32_t id, double value) {
    CGlobalOptions* options = gOptions.load();
    return options && options->SetDoubleOption(id, value);
}

CGlobalOptions::CGlobalOptions() {
    // The OAuth redirect listener starts on the first port of its sequence (8601).
    jov::net::ResetListenerPort();
    // The table's ids must be free of the settings added before them and of each other.
    const auto noteId = [this](std::int32_t id) {
        if (FindLongSetting(id) || FindDoubleSetting(id) || FindStringSetting(id) || longRows_.count(id) ||
            runtimeIds_.count(id) || textRows_.count(id))
            ++repeatedIds_;
    };
    for (const LongOptionRow& row : LongOptions()) {
        noteId(row.id);
        longRows_[row.id] = &row;
        longs_.try_emplace(row.id, 0);
    }
    for (const RuntimeOptionRow& row : RuntimeOptions()) {
        noteId(row.id);
        runtimeIds_[row.id] = row.atLoad;
        longs_.try_emplace(row.id, row.initialValue);
    }
    for (const StringOptionRow& row : StringOptions()) {
        noteId(row.id);
        // Ids 19 and 35 are held by the base; every other text here.
        if (row.id == ids::kDefaultSource || row.id == ids::kDefaultHistoricSource) {
            textRows_[row.id] = &row;
            continue;
        }
        textRows_[row.id] = &row;
        texts_.try_emplace(row.id);
    }
    for (const PlainViewRow& row : PlainViews()) plainViews_[row.viewId] = row.storedId;
    for (const DescriptorLongRow& row : EngineDescriptorLongs())
        AddLongOption({row.key, row.id}, row.valueName, row.defaultValue, row.kind);
    std::int32_t highestId = -1;
    for (const auto& [id, value] : longs_) highestId = std::max(highestId, id);
    if (highestId >= 0 && highestId < kLongIndexLimit) {
        longsById_.assign(static_cast<size_t>(highestId) + 1, nullptr);
        for (auto& [id, value] : longs_)
            if (id >= 0) longsById_[static_cast<size_t>(id)] = &value;
    }
}

CGlobalOptions::~CGlobalOptions() {
    if (gOptions.load() == this) gOptions.store(nullptr);
}

std::atomic<std::int32_t>* CGlobalOptions::FindEngineLong(std::int32_t id) {
    if (id >= 0 && static_cast<size_t>(id) < longsById_.size()) return longsById_[static_cast<size_t>(id)];
    auto it = longs_.find(id);
    return it == longs_.end() ? nullptr : &it->second;
}
const std::atomic<std::int32_t>* CGlobalOptions::FindEngineLong(std::int32_t id) const {
    return const_cast<CGlobalOptions*>(this)->FindEngineLong(id);
}
CLockedText* CGlobalOptions::FindEngineText(std::int32_t id) {
    auto it = texts_.find(id);
    return it == texts_.end() ? nullptr : &it->second;
}
const CLockedText* CGlobalOptions::FindEngineText(std::int32_t id) const {
    auto it = texts_.find(id);
    return it == texts_.end() ? nullptr : &it->second;
}

CLockedText* CGlobalOptions::FindBaseText(std::int32_t id) {
    switch (id) {
        case ids::kDefaultSource:
            return &defaultSource_;
        case ids::kDefaultHistoricSource:
            return &defaultHistoricSource_;
        case ids::kNorgateFolder:
            return &norgateFolder_;
        case ids::kAlt0DateEodhd:
            return &alt0DateEodhd_;
        case ids::kAlt0DateNorgate:
            return &alt0DateNorgate_;
        case ids::kAlt0DateYahoo:
            return &alt0DateYahoo_;
        default:
            return nullptr;
    }
}

void CGlobalOptions::Initialize() {
    if (!catalog_) catalog_ = std::make_unique<CFieldCatalog>();
    SetDefaults();
    Load();
    SetEngineLong(42, 0);
    SetEngineLong(43, 0);
    StartDatabaseKit(GetString(ids::kDatabaseKey));
    EnsureFolderExists(GetString(22));
}

std::int32_t CGlobalOptions::GetLong(std::int32_t id) const {
    if (auto* value = FindEngineLong(id)) return value->load(std::memory_order_relaxed);
    switch (id) {
        case ids::kDefaultSourceId:
            return defaultSourceId_.load();
        case ids::kDefaultHistoricSourceId:
            return defaultHistoricSourceId_.load();
        case ids::kAlt0DateEodhdId:
            return alt0DateEodhdId_.load();
        case ids::kAlt0DateNorgateId:
            return alt0DateNorgateId_.load();
        case ids::kAlt0DateYahooId:
            return alt0DateYahooId_.load();
        case ids::kNorgateInstalled:
            return norgateInstalled_.load();
        default:
            return CGlobalOptionsLite::GetLong(id);
    }
}

CString CGlobalOptions::GetString(std::int32_t id) const {
    if (auto* text = FindEngineText(id)) return text->Get();
    switch (id) {
        case ids::kDefaultSource:
            return defaultSource_.Get();
        case ids::kDefaultHistoricSource:
            return defaultHistoricSource_.Get();
        case ids::kNorgateFolder:
            return norgateFolder_.Get();
        case ids::kAlt0DateEodhd:
            return alt0DateEodhd_.Get();
        case ids::kAlt0DateNorgate:
            return alt0DateNorgate_.Get();
        case ids::kAlt0DateYahoo:
            return alt0DateYahoo_.Get();
        default:
            break;
    }
    if (auto view = plainViews_.find(id); view != plainViews_.end()) {
        const CString stored = GetString(view->second);
        return stored.IsEmpty() ? stored
                                : DecryptText(stored, GetSettingsPassPhrase().c_str(), kCipherTextBase64);
    }
    return CGlobalOptionsLite::GetString(id);
}

CVDBTableBase* CGlobalOptions::GetProviderTable(const wchar_t* tableName, std::int32_t sourceId) const {
    const IUpdaterTables* tables = updaterTables_.load();
    if (!tables || !tableName) return nullptr;
    for (const TableSources& t : kTables) {
        if (std::wcscmp(t.table, tableName) != 0) continue;
        const bool served = (sourceId == 1002 && t.tradier) || (sourceId == 1028 && t.schwab) ||
                            (sourceId == 1031 && t.eodhd) || (sourceId == 1037 && t.fmp);
        return served ? tables->FindUpdaterTable(sourceId, tableName) : nullptr;
    }
    return nullptr;
}

CVDBTableBase* CGlobalOptions::GetEarningsTable(std::int32_t s) const {
    return GetProviderTable(L"EODHDEarnings", s);
}
CVDBTableBase* CGlobalOptions::GetEarningsYearTable() const {
    return GetProviderTable(L"EODHDEarnings_Y", 1031);
}
CVDBTableBase* CGlobalOptions::GetEarningsTrendTable() const {
    return GetProviderTable(L"EODHDEarnings_Trend", 1031);
}
CVDBTableBase* CGlobalOptions::GetHistStatsTable(std::int32_t s) const {
    return GetProviderTable(L"HistStats", s);
}
CVDBTableBase* CGlobalOptions::GetEODHDOtherTable() const { return GetProviderTable(L"EODHDOther", 1031); }
CVDBTableBase* CGlobalOptions::GetShortInterestTable() const {
    return GetProviderTable(L"ShortInterest", 1031);
}
CVDBTableBase* CGlobalOptions::GetDividendsTable(std::int32_t s) const {
    return GetProviderTable(L"Dividends", s);
}
CVDBTableBase* CGlobalOptions::GetOptionDateTable(std::int32_t s) const {
    return GetProviderTable(L"OptionDate", s);
}
CVDBTableBase* CGlobalOptions::GetOptionSymbolsTable(std::int32_t s) const {
    return GetProviderTable(L"OptionSymbols", s);
}
CVDBTableBase* CGlobalOptions::GetConstituentsTable() const {
    return GetProviderTable(L"Constituents", 1031);
}
CVDBTableBase* CGlobalOptions::GetConstituentsHistoricTable() const {
    return GetProviderTable(L"Constituents_Historic", 1031);
}
CVDBTableBase* CGlobalOptions::GetSymbolsTable(std::int32_t s) const {
    // Tradier and EODHD keep "EODHDSymbols", FMP "FMPSymbols".
    const IUpdaterTables* tables = updaterTables_.load();
    if (!tables) return nullptr;
    if (s == 1002 || s == 1031) return tables->FindUpdaterTable(s, L"EODHDSymbols");
    if (s == 1037) return tables->FindUpdaterTable(s, L"FMPSymbols");
    return nullptr;
}
CVDBTableBase* CGlobalOptions::GetInsiderTransactionsTable(std::int32_t s) const {
    return GetProviderTable(L"InsiderTransactions", s);
}
CVDBTableBase* CGlobalOptions::GetSummaryTable(std::int32_t s) const {
    return GetProviderTable(L"Summary", s);
}
CVDBTableBase* CGlobalOptions::GetMarketCapTable(std::int32_t s) const {
    return GetProviderTable(L"MarketCap", s);
}
CVDBTableBase* CGlobalOptions::GetBulkHistoricTable(std::int32_t s) const {
    return GetProviderTable(L"Bulk_Historic", s);
}

jov::options::CDataFiles CGlobalOptions::GetDataFiles() const {
    return jov::options::CDataFiles([this](std::int32_t id) { return GetString(id); });
}

bool CGlobalOptions::OpenEngineDataFile(const CString& name, CFile& file, int mode) const {
    return GetDataFiles().OpenEngineDataFile(name, file, mode);
}

void CGlobalOptions::DeleteDatabaseFiles() const {
    jov::options::DeleteDatabaseFiles(GetString(folder_ids::kData), GetString(folder_ids::kPreviousData));
}

void CGlobalOptions::TidyDataFolders(bool atStart) {
    jov::options::TidyDataFolders(
        atStart, [this](std::int32_t id) { return GetLong(id); },
        [this](std::int32_t id) { return GetString(id); },
        [this](std::int32_t id, std::int32_t value) { return SetLongOption(id, value); });
}

void CGlobalOptions::SetGridLineIntensity(std::int32_t percent) {
    if (IGridAppearance* appearance = gridAppearance_.load()) appearance->SetLineIntensity(percent);
}

void CGlobalOptions::ClearTDACredentials() {
    SetStringOption(267, CString());
    SetStringOption(268, CString());
    SetLongOption(271, 0);
    SetLongOption(272, 0);
}

std::int32_t CGlobalOptions::GetLookbackStart(std::int32_t fieldId, wchar_t period, std::int32_t start,
                                              std::int32_t p0, std::int32_t p1, std::int32_t p2,
                                              std::int32_t p3) const {
    std::int32_t kind = 0;
    if (catalog_)
        if (const CFx* entry = catalog_->GetFieldDef(fieldId)) kind = entry->indicatorKind;
    return ComputeLookbackStart(kind, fieldId, period, start, p0, p1, p2, p3,
                                [this](std::int32_t id) { return GetLong(id); });
}

int CGlobalOptions::BrokerHolderSlotOf(std::int32_t sourceId) {
    switch (sourceId) {
        case 3:
            return kETradeHolder;
        case 8:
            return kIBHolder;
        case 14:
            return kSchwabHolder;
        case 13:
            return kTradierHolder;
        default:
            return -1;
    }
}

void CGlobalOptions::InstallBrokerHolder(std::int32_t sourceId, std::unique_ptr<CBrokerInfoState> holder) {
    const int slot = BrokerHolderSlotOf(sourceId);
    if (slot >= 0 && holder) brokerHolders_[slot] = std::move(holder);
}

CBrokerInfoState* CGlobalOptions::GetBrokerHolder(std::int32_t sourceId) {
    switch (sourceId) {
        default: {
            const int slot = BrokerHolderSlotOf(sourceId);
            return slot >= 0 ? brokerHolders_[slot].get() : nullptr;
        }
    }
}
