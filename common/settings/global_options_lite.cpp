#include "common/settings/global_options_lite.h"

#include <initializer_list>

#include "common/catalogue/field_catalog.h"
#include "common/settings/option_load_rule.h"
#include "common/settings/settings_pass_phrase.h"
#include "common/settings/source_ids.h"
#include "platform/win/text_convert.h"

namespace {

constexpr const wchar_t* kPassPhraseValueName = L"SETTINGSPASSPHRASE";

bool IsIn(const CString& name, std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* n : names)
        if (name == n) return true;
    return false;
}

}  // namespace

using namespace jov::options;

// ---- CGlobalOptionsBase ----------------------------------------------------------------------

CGlobalOptionsBase::CGlobalOptionsBase()
    : ownBasePath_(kEngineRegistryPrefix), engineBasePath_(kEngineRegistryPrefix) {}

CGlobalOptionsBase::~CGlobalOptionsBase() = default;

// ---- CGlobalOptionsLite ----------------------------------------------------------------------

CGlobalOptionsLite::CGlobalOptionsLite()
    : passPhrase_(CString(jov::WideFromUtf8(BuiltInSettingsPassPhrase()))) {
    realtimeSources_.AddSource(kUnusedSource, kUnusedSource, L"0", 4, 0);
    historicSources_.AddSource(kUnusedSource, L"<UNUSED> (Historic)", L"0", 1026, 0);
    for (const LiteLongOptionRow& row : LiteLongOptions()) {
        fixedRows_[row.id] = &row;
        fixedLongs_.try_emplace(row.id, 0);
    }
    // The members that do not start at 0.
    fixedLongs_.at(60).store(0);
    fixedLongs_.at(225).store(1);
    fixedLongs_.at(139).store(1);
    fixedLongs_.at(140).store(0);
    fixedLongs_.at(ids::kVirtualGridMode).store(1);
}

CGlobalOptionsLite::~CGlobalOptionsLite() = default;

std::atomic<std::int32_t>* CGlobalOptionsLite::FindFixedLong(std::int32_t id) {
    auto it = fixedLongs_.find(id);
    return it == fixedLongs_.end() ? nullptr : &it->second;
}

const std::atomic<std::int32_t>* CGlobalOptionsLite::FindFixedLong(std::int32_t id) const {
    auto it = fixedLongs_.find(id);
    return it == fixedLongs_.end() ? nullptr : &it->second;
}

const LiteLongOptionRow* CGlobalOptionsLite::FindFixedRow(std::int32_t id) const {
    auto it = fixedRows_.find(id);
    return it == fixedRows_.end() ? nullptr : it->second;
}

void CGlobalOptionsLite::Initialize() {
    if (!catalog_) catalog_ = std::make_unique<CFieldCatalog>();
    SetDefaults();
    Load();
}

std::int32_t CGlobalOptionsLite::GetLong(std::int32_t id) const {
    if (auto* fixed = FindFixedLong(id)) return fixed->load(std::memory_order_relaxed);
    if (auto* setting = FindLongSetting(id)) return setting->GetValue();
    return -1;
}

CString CGlobalOptionsLite::GetString(std::int32_t id) const {
    if (id == ids::kLiteDefaultHistoricSource) return liteDefaultHistoricSource_.Get();
    if (id == ids::kSettingsPassPhrase) return passPhrase_.Get();
    if (auto* setting = FindStringSetting(id)) return setting->GetValue();
    return CString();
}

bool CGlobalOptionsLite::WriteFixedLong(const LiteLongOptionRow& row, std::int32_t value) const {
    if (row.storedAsText) return WriteSettingString(row.valueName, value == 1 ? L"1" : L"0");
    return WriteSettingInt(row.valueName, value);
}

std::int32_t CGlobalOptionsLite::ReadFixedLong(const LiteLongOptionRow& row) const {
    if (row.storedAsText) return ReadSettingString(row.valueName, L"0") == L"0" ? 0 : 1;
    return row.rule.Apply(ReadSettingInt(row.valueName, row.defaultValue));
}

bool CGlobalOptionsLite::SetLong(std::int32_t id, std::int32_t value) {
    const LiteLongOptionRow* row = FindFixedRow(id);
    // The version number and the grid mode are not set through here.
    if (row && row->valueName && id != ids::kVersionNo) {
        auto& member = fixedLongs_.at(id);
        const std::int32_t old = member.load();
        if (old == value) return false;
        member.store(value);
        // The update frequency is stored only while its store switch is on.
        if (id == ids::kXlUpdateFrequency && GetLong(ids::kXlUpdateFrequencyStore) != 1) return true;
        if (WriteFixedLong(*row, value)) return true;
        member.store(old);  // the registry keeps the old value, and so does memory
        return false;
    }
    CGlobalOptionSettingLong* setting = FindLongSetting(id);
    if (!setting) return false;
    const std::int32_t old = setting->GetValue();
    if (old == value) return false;
    setting->SetValue(value);
    if (setting->Save(kSettingsSection)) return true;
    setting->SetValue(old);
    return false;
}

bool CGlobalOptionsLite::SetLongValue(std::int32_t id, std::int32_t value) {
    if (auto* fixed = FindFixedLong(id)) {
        fixed->store(value);
        return true;
    }
    if (CGlobalOptionSettingLong* setting = FindLongSetting(id)) {
        setting->SetValue(value);
        return true;
    }
    return false;
}

std::string CGlobalOptionsLite::GetSettingsPassPhrase() const {
    return jov::Utf8FromWide(passPhrase_.Get().str());
}

void CGlobalOptionsLite::Load() {
    // The pass phrase first: the protected texts are deciphered with it.
    passPhrase_.Set(
        ReadSettingString(kPassPhraseValueName, CString(jov::WideFromUtf8(BuiltInSettingsPassPhrase()))));
    const std::string passPhrase = GetSettingsPassPhrase();

    for (auto& [id, setting] : longSettings_) setting->Load(kSettingsSection);
    for (auto& [id, setting] : doubleSettings_) setting->Load(kSettingsSection);
    for (auto& [id, setting] : stringSettings_) setting->Load(kSettingsSection, passPhrase);

    for (const LiteLongOptionRow& row : LiteLongOptions()) {
        if (!row.valueName) continue;  // not stored
        fixedLongs_.at(row.id).store(ReadFixedLong(row));
    }

    for (const LiteStringOptionRow& row : LiteStringOptions()) {
        const CString value = ReadSettingString(row.valueName, row.defaultValue);
        switch (row.id) {
            case ids::kLiteDefaultHistoricSource:
                liteDefaultHistoricSource_.Set(value);
                break;
            case ids::kAlt0DateEodhd:
                alt0DateEodhd_.Set(value);
                break;
            case ids::kAlt0DateNorgate:
                alt0DateNorgate_.Set(value);
                break;
            case ids::kAlt0DateYahoo:
                alt0DateYahoo_.Set(value);
                break;
            default:
                break;
        }
    }
    ResolveAltDateZeroSourceIds();
}

void CGlobalOptionsLite::ResolveAltDateZeroSourceIds() {
    alt0DateEodhdId_.store(GetSourceIdByName(alt0DateEodhd_.Get(), kRealtimeNumbering));
    alt0DateNorgateId_.store(GetSourceIdByName(alt0DateNorgate_.Get(), kRealtimeNumbering));
    alt0DateYahooId_.store(GetSourceIdByName(alt0DateYahoo_.Get(), kRealtimeNumbering));
}

bool CGlobalOptionsLite::IsSourceOffered(const SourceListRow& row) const {
    if (row.switchId == kOfferedAlways) return true;
    if (row.switchId == kOfferedWhileNorgateConnected) return GetLong(ids::kNorgateDisconnect) == 0;
    return GetLong(row.switchId) == 1;
}

void CGlobalOptionsLite::NormalizeDefaultDaySource() {
    CString name = defaultSource_.Get();
    if (name == L"GOOGLE" || name == L"YAHOO-INT") name = L"YAHOO";
    if (name == L"TDA") name = L"SCHWAB";
    const bool kept =
        IsIn(name, {L"IQFEED", L"IB", L"PROPHETX", L"PREMIUMDATA-US", L"PREMIUMDATA-ASX",
                    L"PREMIUMDATA-FOREX", L"PREMIUMDATA-SGX", L"EODHD", L"FMP"}) ||
        (IsIn(name, {L"TIINGO", L"SCHWAB", L"SCHWAB2", L"COINMARKETCAP", L"TRADIER", L"TRADIER2", L"JOV2"}) &&
         realtimeSources_.HasSource(name));
    defaultSource_.Set(kept ? name : CString(kUnusedSource));
}

void CGlobalOptionsLite::NormalizeDefaultHistoricSource() {
    CString name = defaultHistoricSource_.Get();
    if (name == L"MSN") name = L"YAHOO";
    const bool kept =
        IsIn(name,
             {L"IQFEED", L"IB", L"PROPHETX", L"PREMIUMDATA-US", L"PREMIUMDATA-ASX", L"PREMIUMDATA-FOREX",
              L"PREMIUMDATA-SGX", L"EODHD", L"FMP", L"STOCKWATCH", L"STOCKWATCH-C"}) ||
        (IsIn(name, {L"YAHOO", L"NORGATE-US", L"NORGATE-AU", L"NORGATE-WORLD", L"NORGATE-USINDEX",
                     L"NORGATE-AUINDEX", L"NORGATE-ECONOMIC", L"NORGATE-FOREX", L"NORGATE-CONTFUTURES",
                     L"NORGATE-CASHCOMMODITIES", L"NORGATE-FUTURES", L"TRADIER", L"TIINGO", L"SCHWAB"}) &&
         historicSources_.HasSource(name));
    defaultHistoricSource_.Set(kept ? name : CString(kUnusedSource));
}

void CGlobalOptionsLite::ApplyDefaultSourceId(std::int32_t textId, const CString& name) {
    const bool realtime = textId == ids::kDefaultSource;
    const std::int32_t sourceId = GetSourceIdByName(name, realtime ? kRealtimeNumbering : kHistoricNumbering);
    (realtime ? defaultSourceId_ : defaultHistoricSourceId_).store(sourceId);
    if (realtime)
        counters_.SetDefaultRealtimeSource(sourceId);
    else
        counters_.SetDefaultHistoricSource(sourceId);
    BumpSettingsCounter(counters_, sourceId);
}

void CGlobalOptionsLite::ResolveDefaultSources() {
    NormalizeDefaultDaySource();
    ApplyDefaultSourceId(ids::kDefaultSource, defaultSource_.Get());
    NormalizeDefaultHistoricSource();
    ApplyDefaultSourceId(ids::kDefaultHistoricSource, defaultHistoricSource_.Get());
    ResolveAltDateZeroSourceIds();
}

void CGlobalOptionsLite::SetDefaults() {
    for (std::int32_t id : {1, 3, 4, 5, 6}) fixedLongs_.at(id).store(1);
    fixedLongs_.at(2).store(0);
}

void CGlobalOptionsLite::AddLongOption(const CGlobalOptionKey& key, const wchar_t* valueName,
                                       std::int32_t dflt, std::int32_t kind) {
    NoteAddedId(key.id);
    longSettings_[key.id] =
        std::make_unique<CGlobalOptionSettingLong>(engineBasePath_, key.id, valueName, dflt, kind);
}

void CGlobalOptionsLite::AddDoubleOption(const CGlobalOptionKey& key, const wchar_t* valueName, double dflt) {
    NoteAddedId(key.id);
    doubleSettings_[key.id] =
        std::make_unique<CGlobalOptionSettingDouble>(engineBasePath_, key.id, valueName, dflt);
}

void CGlobalOptionsLite::AddStringOption(const CGlobalOptionKey& key, const wchar_t* valueName,
                                         const wchar_t* dflt, std::int32_t kind) {
    NoteAddedId(key.id);
    stringSettings_[key.id] =
        std::make_unique<CGlobalOptionSettingCString>(engineBasePath_, key.id, valueName, dflt, kind);
}

void CGlobalOptionsLite::NoteAddedId(std::int32_t id) {
    if (longSettings_.count(id) || doubleSettings_.count(id) || stringSettings_.count(id)) ++repeatedIds_;
}

CGlobalOptionSettingLong* CGlobalOptionsLite::FindLongSetting(std::int32_t id) const {
    auto it = longSettings_.find(id);
    return it == longSettings_.end() ? nullptr : it->second.get();
}

CGlobalOptionSettingDouble* CGlobalOptionsLite::FindDoubleSetting(std::int32_t id) const {
    auto it = doubleSettings_.find(id);
    return it == doubleSettings_.end() ? nullptr : it->second.get();
}

CGlobalOptionSettingCString* CGlobalOptionsLite::FindStringSetting(std::int32_t id) const {
    auto it = stringSettings_.find(id);
    return it == stringSettings_.end() ? nullptr : it->second.get();
}
