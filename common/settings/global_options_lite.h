#pragma once
// The options store: every setting addressed by a numeric option id. CGlobalOptionsLite reads
// the engine's settings from the current user's registry; the engine derives its full store
// from it, the add-in loader and the RTD bridge use it as it is to read the settings that the
// engine wrote, and the companion derives its own options object from it. Every registry access
// names a key selector: the program's own base path or the engine's (the same key in the
// engine); the lite store's own settings are always the engine's.
//
// Chain: CGlobalOptionsBase < CGlobalOptionsLite < CGlobalOptionsNew2 (< CGlobalOptionsDB <
// CGlobalOptions in the engine). The lite store holds its fixed settings (spreadsheet link,
// source switches, crash reporting) itself and every other setting as a descriptor in one of
// three maps. Values change only through the setters; every thread reads them: longs and
// doubles are atomic words, texts are replaced under a lock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include "common/settings/global_option_setting.h"
#include "common/settings/lite_option_table.h"
#include "common/settings/locked_text.h"
#include "common/settings/settings_counters.h"
#include "common/settings/settings_registry.h"
#include "common/settings/source_list.h"
#include "platform/win/cstring.h"

class CFieldCatalog;
class CRegistryKey;

// Option ids that the lite layers hold or that several layers name.
namespace jov::options::ids {
inline constexpr std::int32_t kVersionNo = 27;
inline constexpr std::int32_t kDefaultSource = 19;
inline constexpr std::int32_t kDefaultHistoricSource = 35;
inline constexpr std::int32_t kDefaultSourceId = 87;
inline constexpr std::int32_t kDefaultHistoricSourceId = 88;
inline constexpr std::int32_t kXlUpdateFrequency = 76;
inline constexpr std::int32_t kXlUpdateFrequencyStore = 77;
inline constexpr std::int32_t kEnableCrashReporting = 139;
inline constexpr std::int32_t kVirtualGridMode = 141;
inline constexpr std::int32_t kLiteDefaultHistoricSource = 167;
inline constexpr std::int32_t kNorgateInstalled = 223;
inline constexpr std::int32_t kNorgateFolder = 224;
inline constexpr std::int32_t kNorgateDisconnect = 264;
inline constexpr std::int32_t kHistoricJov2 = 253;
inline constexpr std::int32_t kAlt0DateEodhd = 329;
inline constexpr std::int32_t kAlt0DateNorgate = 330;
inline constexpr std::int32_t kAlt0DateYahoo = 378;
inline constexpr std::int32_t kAlt0DateEodhdId = 331;
inline constexpr std::int32_t kAlt0DateNorgateId = 332;
inline constexpr std::int32_t kAlt0DateYahooId = 379;
// The pass phrase of the protected settings (a text setting of this system's own).
inline constexpr std::int32_t kSettingsPassPhrase = 900;
}  // namespace jov::options::ids

class CGlobalOptionsBase {
  public:
    static constexpr const wchar_t* kUnusedSource = L"<UNUSED>";
    // Key selectors of every registry access: the program's own base path or the engine's.
    static constexpr int kOwnKey = 0;
    static constexpr int kEngineKey = 1;

    CGlobalOptionsBase();
    ~CGlobalOptionsBase();
    CGlobalOptionsBase(const CGlobalOptionsBase&) = delete;
    CGlobalOptionsBase& operator=(const CGlobalOptionsBase&) = delete;

    CSettingsCounters& GetSettingsCounters() { return counters_; }
    const CSettingsCounters& GetSettingsCounters() const { return counters_; }
    // Null until Initialize built it.
    CFieldCatalog* GetFieldCatalog() const { return catalog_.get(); }
    // The base path that a key selector names (kOwnKey or kEngineKey), ending with a backslash.
    // Both name the engine's key until a client program sets its own base path.
    const CString& GetBasePath(int keySelector) const {
        return keySelector == kOwnKey ? ownBasePath_ : engineBasePath_;
    }
    // Set once at start-up, before any other thread reads the settings.
    void SetOwnBasePath(const CString& path) { ownBasePath_ = path; }
    // The real-time code of one of the date-0 source settings (329 EODHD, 330 Norgate, 378
    // Yahoo) as the last load found it; -1 for another id.
    std::int32_t GetAltDateZeroCode(std::int32_t settingId) const {
        switch (settingId) {
            case jov::options::ids::kAlt0DateEodhd:
                return alt0DateEodhdId_.load();
            case jov::options::ids::kAlt0DateNorgate:
                return alt0DateNorgateId_.load();
            case jov::options::ids::kAlt0DateYahoo:
                return alt0DateYahooId_.load();
            default:
                return -1;
        }
    }

    // The settings key (base path + "Settings") that a key selector names, read and written at
    // once: a missing key or value reads as the default; a write answers whether the value
    // reached the registry. The store's own settings are the engine's: the forms without a
    // selector use kEngineKey.
    std::int32_t ReadSettingInt(int keySelector, const wchar_t* valueName, std::int32_t dflt) const {
        return ReadRegistryInt(GetBasePath(keySelector), kSettingsSection, valueName, dflt);
    }
    CString ReadSettingString(int keySelector, const wchar_t* valueName, const CString& dflt) const {
        return ReadRegistryString(GetBasePath(keySelector), kSettingsSection, valueName, dflt);
    }
    bool WriteSettingInt(int keySelector, const wchar_t* valueName, std::int32_t value) const {
        return WriteRegistryInt(GetBasePath(keySelector), kSettingsSection, valueName, value);
    }
    bool WriteSettingString(int keySelector, const wchar_t* valueName, const CString& value) const {
        return WriteRegistryString(GetBasePath(keySelector), kSettingsSection, valueName, value);
    }
    std::int32_t ReadSettingInt(const wchar_t* valueName, std::int32_t dflt) const {
        return ReadSettingInt(kEngineKey, valueName, dflt);
    }
    CString ReadSettingString(const wchar_t* valueName, const CString& dflt) const {
        return ReadSettingString(kEngineKey, valueName, dflt);
    }
    bool WriteSettingInt(const wchar_t* valueName, std::int32_t value) const {
        return WriteSettingInt(kEngineKey, valueName, value);
    }
    bool WriteSettingString(const wchar_t* valueName, const CString& value) const {
        return WriteSettingString(kEngineKey, valueName, value);
    }

  protected:
    CSettingsCounters counters_;
    std::unique_ptr<CFieldCatalog> catalog_;
    CLockedText defaultSource_;                             // 19
    CLockedText defaultHistoricSource_;                     // 35
    CLockedText alt0DateEodhd_;                             // 329
    CLockedText alt0DateNorgate_;                           // 330
    CLockedText alt0DateYahoo_;                             // 378
    std::atomic<std::int32_t> alt0DateEodhdId_{0};          // 331
    std::atomic<std::int32_t> alt0DateNorgateId_{0};        // 332
    std::atomic<std::int32_t> alt0DateYahooId_{0};          // 379
    std::atomic<std::int32_t> defaultSourceId_{0};          // 87
    std::atomic<std::int32_t> defaultHistoricSourceId_{0};  // 88
    CString ownBasePath_;
    CString engineBasePath_;
};

class CGlobalOptionsLite : public CGlobalOptionsBase {
  public:
    CGlobalOptionsLite();
    virtual ~CGlobalOptionsLite();

    // Builds the field catalogue when there is none, then SetDefaults and Load.
    virtual void Initialize();
    // A long setting; -1 for an unknown id.
    virtual std::int32_t GetLong(std::int32_t id) const;
    // A text setting; empty for an unknown id.
    virtual CString GetString(std::int32_t id) const;
    // Sets a long setting and writes it at once. True when the value changed and reached the
    // registry; false when it was already held, the id is unknown, or the write failed (the
    // held value then stays as it was).
    virtual bool SetLong(std::int32_t id, std::int32_t value);
    // Holds a long setting's new value without writing it to the registry (the RTD server keeps
    // the update frequency this way). False for an unknown id.
    bool SetLongValue(std::int32_t id, std::int32_t value);
    // Reads every setting of the store from the registry.
    virtual void Load();
    // Resets the spreadsheet-behaviour switches 1 to 6.
    virtual void SetDefaults();

    void AddLongOption(const CGlobalOptionKey& key, const wchar_t* valueName, std::int32_t dflt,
                       std::int32_t kind);
    void AddDoubleOption(const CGlobalOptionKey& key, const wchar_t* valueName, double dflt);
    void AddStringOption(const CGlobalOptionKey& key, const wchar_t* valueName, const wchar_t* dflt,
                         std::int32_t kind);

    // Ids added more than once (of any kind): a later addition replaces the earlier setting, so
    // two settings given one id would lose one of them.
    int GetRepeatedIdCount() const { return repeatedIds_; }

    CGlobalOptionSettingLong* FindLongSetting(std::int32_t id) const;
    CGlobalOptionSettingDouble* FindDoubleSetting(std::int32_t id) const;
    CGlobalOptionSettingCString* FindStringSetting(std::int32_t id) const;
    // Every descriptor of a kind, keyed by id (for listings; the maps do not change after the
    // constructors).
    const std::unordered_map<std::int32_t, std::unique_ptr<CGlobalOptionSettingLong>>& LongSettings() const {
        return longSettings_;
    }
    const std::unordered_map<std::int32_t, std::unique_ptr<CGlobalOptionSettingDouble>>& DoubleSettings()
        const {
        return doubleSettings_;
    }
    const std::unordered_map<std::int32_t, std::unique_ptr<CGlobalOptionSettingCString>>& StringSettings()
        const {
        return stringSettings_;
    }

    // The pass phrase of the protected settings (UTF-8), as the last Load read it; its built-in
    // default before.
    std::string GetSettingsPassPhrase() const;

    // The default day source (19) in memory: old names mapped ("GOOGLE" and "YAHOO-INT" to
    // "YAHOO", "TDA" to "SCHWAB"), then kept only when it is a source every program offers or a
    // listed one of those offered by switch; anything else, "YAHOO" included, is "<UNUSED>".
    void NormalizeDefaultDaySource();
    // The same for the default historic source (35): "MSN" is "YAHOO"; the Norgate warrant,
    // option, Canadian and Profitscore sources are never kept.
    void NormalizeDefaultHistoricSource();

    CSourceList& GetRealtimeSourceList() { return realtimeSources_; }
    const CSourceList& GetRealtimeSourceList() const { return realtimeSources_; }
    CSourceList& GetHistoricSourceList() { return historicSources_; }
    const CSourceList& GetHistoricSourceList() const { return historicSources_; }

  protected:
    // Whether a row's switch offers it, the switches read through GetLong.
    bool IsSourceOffered(const SourceListRow& row) const;
    // Appends the rows that `offered` accepts, in table order.
    template <class Offered>
    static void AddOfferedSources(CSourceList& list, std::span<const SourceListRow> rows, Offered offered) {
        for (const SourceListRow& row : rows)
            if (offered(row)) list.AddSource(row.name, row.label, row.code, row.id, row.flag);
    }
    // Once the lists are built: normalises both default sources, resolves their ids (into the
    // counters, each counter bumped) and those of the date-0 sources.
    void ResolveDefaultSources();
    // Takes the id of a default source text (19 or 35) in its numbering into the id member and
    // the counters, and bumps that source's counter.
    void ApplyDefaultSourceId(std::int32_t textId, const CString& name);
    void ResolveAltDateZeroSourceIds();

    // A fixed long of the lite layer (not 223); null for other ids.
    std::atomic<std::int32_t>* FindFixedLong(std::int32_t id);
    const std::atomic<std::int32_t>* FindFixedLong(std::int32_t id) const;
    const jov::options::LiteLongOptionRow* FindFixedRow(std::int32_t id) const;
    // Writes a fixed long the way its row stores it (a text for 264).
    bool WriteFixedLong(const jov::options::LiteLongOptionRow& row, std::int32_t value) const;
    // A fixed long as Load reads it from the registry.
    std::int32_t ReadFixedLong(const jov::options::LiteLongOptionRow& row) const;

    CSourceList realtimeSources_;
    CSourceList historicSources_;
    std::unordered_map<std::int32_t, std::atomic<std::int32_t>> fixedLongs_;
    std::unordered_map<std::int32_t, const jov::options::LiteLongOptionRow*> fixedRows_;
    CLockedText liteDefaultHistoricSource_;          // 167
    std::atomic<std::int32_t> norgateInstalled_{0};  // 223
    CLockedText norgateFolder_;                      // 224
    CLockedText passPhrase_;                         // 900

    std::unordered_map<std::int32_t, std::unique_ptr<CGlobalOptionSettingLong>> longSettings_;
    std::unordered_map<std::int32_t, std::unique_ptr<CGlobalOptionSettingDouble>> doubleSettings_;
    std::unordered_map<std::int32_t, std::unique_ptr<CGlobalOptionSettingCString>> stringSettings_;
    int repeatedIds_ = 0;

  private:
    void NoteAddedId(std::int32_t id);
};

// Adds nothing; it stands between the lite store and the engine's options database layer.
class CGlobalOptionsNew2 : public CGlobalOptionsLite {};
