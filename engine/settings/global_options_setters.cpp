// SetLongOption and SetStringOption: change a setting by id and keep memory and registry in
// step. A write that fails leaves memory as it was and answers false.

#include "common/helpers/text_cipher.h"
#include "common/settings/settings_counters.h"
#include "common/settings/source_ids.h"
#include "engine/settings/data_folders.h"
#include "engine/settings/global_options.h"
#include "platform/win/clock.h"
#include "platform/win/monotonic_clock.h"

using namespace jov::options;

namespace {

constexpr double kThreeMinutes = 0.00208333333332;
constexpr double kAccessTokenLifeSeconds = 25 * 60;
constexpr double kTwentyThreeHours = 0.9583333333333333;
constexpr std::int32_t kGridLineIntensity = 151;
constexpr std::int32_t kYahooSuspended = 300;

bool IsOneOf(std::int32_t id, std::initializer_list<std::int32_t> ids) {
    for (std::int32_t i : ids)
        if (i == id) return true;
    return false;
}

}  // namespace

bool CGlobalOptions::SetLongOptionAndStoredForm(std::int32_t id, std::int32_t value) {
    if (SetLongOption(id, value)) return true;
    const auto row = longRows_.find(id);
    // Not a persisted long, or a write that failed.
    if (row == longRows_.end() || GetLong(id) != value) return false;
    // A missing registry value reads as the one held: nothing to correct.
    if (ReadSettingInt(row->second->valueName, value) == value) return false;
    return WriteSettingInt(row->second->valueName, value);
}

bool CGlobalOptions::SetLongOption(std::int32_t id, std::int32_t value) {
    if (auto row = longRows_.find(id); row != longRows_.end()) {
        auto& member = longs_.at(id);
        const std::int32_t old = member.load();
        if (old == value) return false;
        member.store(value);
        if (!WriteSettingInt(row->second->valueName, value)) {
            member.store(old);
            return false;
        }
        if (id == kGridLineIntensity) SetGridLineIntensity(value);
        return true;
    }
    if (id == 42 || id == 43) {
        SetEngineLong(id, value);
        return true;
    }
    if (id == kYahooSuspended) {
        if (GetLong(id) == value) return false;
        if (value == 1) {
            const double now = jov::Clock::OleNow();
            yahooSuspendedAt_.store(now);
            yahooResumeAt_.store(now + kThreeMinutes);
        } else {
            yahooSuspendedAt_.store(0);
            yahooResumeAt_.store(0);
        }
        SetEngineLong(id, value);
        return true;
    }
    if (runtimeIds_.count(id)) {
        if (GetLong(id) == value) return false;
        SetEngineLong(id, value);
        return true;
    }
    if (id == ids::kVersionNo) {
        // The lite store refuses the version number; the engine stamps it.
        auto& member = fixedLongs_.at(id);
        const std::int32_t old = member.load();
        if (old == value) return false;
        member.store(value);
        if (WriteSettingInt(L"VERSIONNO", value)) return true;
        member.store(old);
        return false;
    }
    return CGlobalOptionsLite::SetLong(id, value);
}

bool CGlobalOptions::Encipher(const CString& text, CString& stored) const {
    stored = text.IsEmpty() ? CString() : EncryptText(text, GetSettingsPassPhrase().c_str());
    return text.IsEmpty() || !stored.IsEmpty();
}

bool CGlobalOptions::WriteText(const wchar_t* valueName, const CString& stored) const {
    return WriteSettingString(valueName, stored);
}

bool CGlobalOptions::SetFolderOption(const StringOptionRow& row, CString text) {
    text = WithFinalSeparator(text);
    CLockedText* held = FindEngineText(row.id);
    if (held->Get() == text) return false;
    // The data and intraday folders keep their previous value.
    if (row.id == 22 || row.id == 56) {
        const std::int32_t previousId = row.id == 22 ? 23 : 57;
        CLockedText* previous = FindEngineText(previousId);
        const CString old = held->Get();
        if (old != previous->Get()) {
            if (!WriteText(textRows_.at(previousId)->valueName, old)) return false;
            previous->Set(old);
        }
    }
    if (!WriteText(row.valueName, text)) return false;
    held->Set(text);
    return true;
}

bool CGlobalOptions::SetHeldEnciphered(const StringOptionRow& row, const CString& text) {
    const double now = jov::Clock::OleNow();
    // How long an access token stays usable is counted on the monotonic clock: a wall clock set
    // back would keep an expired token in use, one set ahead would throw a fresh one away.
    const double validUntil = jov::MonotonicClock::Seconds() + kAccessTokenLifeSeconds;
    switch (row.id) {
        case 267:
            SetEngineLong(280, 0);
            tdaTokenTime_.store(text.IsEmpty() ? 0 : now);
            tdaTokenValidUntil_.store(text.IsEmpty() ? 0 : validUntil);
            break;
        case 268:
            SetEngineLong(280, 0);
            tdaTokenTime_.store(0);
            tdaTokenValidUntil_.store(0);
            break;
        case 419:
            SetEngineLong(425, 0);
            schwabTokenTime_.store(text.IsEmpty() ? 0 : now);
            schwabTokenValidUntil_.store(text.IsEmpty() ? 0 : validUntil);
            break;
        case 420:
            SetEngineLong(425, 0);
            schwabTokenTime_.store(0);
            schwabTokenValidUntil_.store(0);
            break;
        case 402:
            SetEngineLong(404, 0);
            break;
        case 405:
        case 431:
            SetEngineLong(404, 0);
            SetDoubleOption(408, text.IsEmpty() ? 0.0 : now + kTwentyThreeHours);
            break;
        case 433:
            SetEngineLong(439, 0);
            if (text.IsEmpty())
                for (std::int32_t id : {437, 438, 444}) SetDoubleOption(id, 0.0);
            break;
        default:
            break;
    }
    CString stored;
    if (!Encipher(text, stored)) return false;
    CLockedText* held = FindEngineText(row.id);
    if (held->Get() == stored) return false;  // only an empty text meeting an empty value
    if (!WriteText(row.valueName, stored)) return false;
    held->Set(stored);
    return true;
}

bool CGlobalOptions::SetStringOption(std::int32_t id, CString text) {
    // The alternative 0-date sources, held by the base.
    if (IsOneOf(id, {ids::kAlt0DateEodhd, ids::kAlt0DateNorgate, ids::kAlt0DateYahoo})) {
        CLockedText* held = FindBaseText(id);
        if (held->Get() == text) return false;
        const wchar_t* name = id == ids::kAlt0DateEodhd     ? L"ALT0DATE_DATASOURCE_EODHD"
                              : id == ids::kAlt0DateNorgate ? L"ALT0DATE_DATASOURCE_NORGATE"
                                                            : L"ALT0DATE_DATASOURCE_YAHOO";
        if (!WriteText(name, text)) return false;
        held->Set(text);
        const std::int32_t sourceId = GetSourceIdByName(text, kRealtimeNumbering);
        (id == ids::kAlt0DateEodhd     ? alt0DateEodhdId_
         : id == ids::kAlt0DateNorgate ? alt0DateNorgateId_
                                       : alt0DateYahooId_)
            .store(sourceId);
        return true;
    }

    auto rowIt = textRows_.find(id);
    if (rowIt == textRows_.end() || id == 23 || id == 57) {
        // Descriptor texts are trimmed.
        CGlobalOptionSettingCString* setting = FindStringSetting(id);
        if (!setting) return false;
        text.Trim();
        const CString old = setting->GetValue();
        if (old == text) return false;
        setting->SetValue(text);
        if (setting->Save(kSettingsSection, GetSettingsPassPhrase())) return true;
        setting->SetValue(old);
        return false;
    }
    const StringOptionRow& row = *rowIt->second;

    switch (row.kind) {
        case TextKind::Folder:
        case TextKind::AaiiFolder:
            return SetFolderOption(row, text);
        case TextKind::HeldEnciphered: {
            if (IsOneOf(id, {112, 181, 284})) text.Trim();
            if (id != 284) return SetHeldEnciphered(row, text);
            const bool changed = SetHeldEnciphered(row, text);
            ownTdaConsumerKey_.store(!FindEngineText(284)->IsEmpty());
            const bool changedTda1 = SetHeldEnciphered(*textRows_.at(112), text);
            return changed || changedTda1;
        }
        case TextKind::Enciphered: {
            if (IsOneOf(id, {103, 203, 211, 249, 260, 261, 399})) text.Trim();
            CLockedText* held = FindEngineText(id);
            if (held->Get() == text) return false;
            CString stored;
            if (!Encipher(text, stored) || !WriteText(row.valueName, stored)) return false;
            held->Set(text);
            if (id == 13 || id == 14) {
                if (WriteText(textRows_.at(15)->valueName, CString())) FindEngineText(15)->Set(CString());
            }
            const std::pair<std::int32_t, std::int32_t> keyPresent[] = {
                {203, 204}, {260, 262}, {261, 263}, {399, 398}};
            for (const auto& [keyId, presentId] : keyPresent)
                if (id == keyId) SetEngineLong(presentId, text.IsEmpty() ? 0 : 1);
            if (id == 249) cmcKeyState_.store(text.IsEmpty() ? 0 : 1);
            return true;
        }
        case TextKind::Plain:
            break;
    }

    if (id == 16 || id == 17) text.Trim();
    if (id == ids::kDefaultSource || id == ids::kDefaultHistoricSource) {
        CLockedText* held = FindBaseText(id);
        if (held->Get() == text) return false;
        if (!WriteText(row.valueName, text)) return false;
        held->Set(text);
        ApplyDefaultSourceId(id, text);
        return true;
    }
    CLockedText* held = FindEngineText(id);
    if (held->Get() == text) return false;
    if (!WriteText(row.valueName, text)) return false;
    held->Set(text);
    if (id == 193 || id == 194) SetTradingTime(id, text);
    return true;
}
