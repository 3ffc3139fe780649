// CGlobalOptions::Load: fills the engine options object from the registry once at start-up.

#include "common/helpers/text_cipher.h"
#include "engine/settings/data_folders.h"
#include "engine/settings/global_options.h"

using namespace jov::options;

namespace {

constexpr std::int32_t kSettingsVersion = 4804;

// Hours and minutes of an "HHMM..." text: a pair that is not numeric gives 0.
int PairValue(const CString& text, int at) {
    int value = 0;
    for (int i = at; i < at + 2 && i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if (c < L'0' || c > L'9') break;
        value = value * 10 + (c - L'0');
    }
    return value;
}

}  // namespace

CString CGlobalOptions::AaiiProgramFolder() {
    // Stock Investor installs below Windows' 32-bit program-files folder, which this system does
    // not have: its database is looked for in the same folders (lower-cased, as the program
    // writes them) below the data root, where a user copies it.
    return DataRoot() + L"stock investor/professional/";
}

void CGlobalOptions::SetTradingTime(std::int32_t id, const CString& text) {
    const int hour = PairValue(text, 0);
    const int minute = PairValue(text, 2);
    const double fraction = (hour * 60 + minute) / 1440.0;
    if (id == 194) {
        preMarketHour_.store(hour);
        preMarketMinute_.store(minute);
        SetTradingHours(fraction, GetTradingEnd());
    } else {
        afterHoursHour_.store(hour);
        afterHoursMinute_.store(minute);
        SetTradingHours(GetTradingStart(), fraction);
    }
}

std::int32_t CGlobalOptions::StoredLong(const LongOptionRow& row) const {
    return row.rule.Apply(ReadSettingInt(row.valueName, row.defaultValue));
}

CString CGlobalOptions::StoredText(const StringOptionRow& row, const std::string& passPhrase) const {
    if (row.kind == TextKind::AaiiFolder)
        return WithFinalSeparator(ReadSettingString(row.valueName, AaiiProgramFolder()));
    CString value =
        ReadSettingString(row.valueName, row.kind == TextKind::Enciphered ? L"" : row.defaultValue);
    switch (row.kind) {
        case TextKind::Enciphered:
            // Only a stored text is enciphered; a default is held plain.
            return value.IsEmpty() ? CString(row.defaultValue)
                                   : DecryptText(value, passPhrase.c_str(), kCipherTextBase64);
        case TextKind::Folder:
            return WithFinalSeparator(value);
        default:
            return value;
    }
}

void CGlobalOptions::Load() {
    ReadStoredSettings();
    // The settings file is stamped with the version of the settings the engine keeps.
    if (CGlobalOptionsLite::GetLong(ids::kVersionNo) != kSettingsVersion)
        SetLongOption(ids::kVersionNo, kSettingsVersion);
}

void CGlobalOptions::ReadStoredSettings() {
    DetectNorgateInstallation();
    CGlobalOptionsDB::Load();
    const std::string passPhrase = GetSettingsPassPhrase();

    for (const LongOptionRow& row : LongOptions()) SetEngineLong(row.id, StoredLong(row));
    for (const RuntimeOptionRow& row : RuntimeOptions())
        if (row.atLoad == RuntimeReset::ResetAtLoad) SetEngineLong(row.id, 0);

    std::vector<const StringOptionRow*> aaiiRows;
    for (const StringOptionRow& row : StringOptions()) {
        if (row.kind == TextKind::AaiiFolder) {
            aaiiRows.push_back(&row);  // read after the data folders have their defaults
            continue;
        }
        const CString value = StoredText(row, passPhrase);
        if (CLockedText* text = FindEngineText(row.id))
            text->Set(value);
        else if (CLockedText* base = FindBaseText(row.id))
            base->Set(value);
    }

    // Key-present ids and key states follow the stored text, deciphered or not.
    const std::pair<std::int32_t, std::int32_t> keyPresent[] = {
        {203, 204}, {260, 262}, {261, 263}, {399, 398}};
    for (const auto& [keyId, presentId] : keyPresent)
        SetEngineLong(presentId, ReadSettingString(textRows_.at(keyId)->valueName, L"").IsEmpty() ? 0 : 1);
    ownTdaConsumerKey_.store(!GetString(284).IsEmpty());
    cmcKeyState_.store(ReadSettingString(textRows_.at(249)->valueName, L"").IsEmpty() ? 0 : 1);

    SetTradingTime(193, GetString(193));
    SetTradingTime(194, GetString(194));

    // The folder defaults below the data root, and the help file beside the program.
    helpFilePath_.Set(HelpFilePath());
    FillDefaultDataFolders(
        DataRoot(), [this](std::int32_t id) { return GetString(id); },
        [this](std::int32_t id, const CString& folder) { FindEngineText(id)->Set(folder); });
    for (const StringOptionRow* row : aaiiRows) FindEngineText(row->id)->Set(StoredText(*row, passPhrase));
}

bool CGlobalOptions::ReloadSetting(std::int32_t id) {
    const std::string passPhrase = GetSettingsPassPhrase();
    if (auto row = longRows_.find(id); row != longRows_.end()) {
        SetLongOption(id, StoredLong(*row->second));
        return true;
    }
    if (const LiteLongOptionRow* row = FindFixedRow(id); row && row->valueName && id != ids::kVersionNo) {
        SetLongOption(id, ReadFixedLong(*row));
        return true;
    }
    if (const CGlobalOptionSettingLong* setting = FindLongSetting(id)) {
        SetLongOption(id, setting->ReadStored(kSettingsSection));
        return true;
    }
    if (const CGlobalOptionSettingDouble* setting = FindDoubleSetting(id)) {
        SetDoubleOption(id, setting->ReadStored(kSettingsSection));
        return true;
    }
    // Texts other than folders (their defaults are made at load).
    if (auto row = textRows_.find(id); row != textRows_.end()) {
        if (row->second->kind != TextKind::Plain && row->second->kind != TextKind::Enciphered) return false;
        SetStringOption(id, StoredText(*row->second, passPhrase));
        return true;
    }
    if (const CGlobalOptionSettingCString* setting = FindStringSetting(id)) {
        SetStringOption(id, setting->ReadStored(kSettingsSection, passPhrase));
        return true;
    }
    return false;
}
