#pragma once
// Setting descriptors: one setting held by id with its registry value name, its validation
// kind, its value and its default. The options store keeps them in one map per value type.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "common/settings/locked_text.h"
#include "platform/win/cstring.h"

class CRegistryKey;

// The name under which a setting is introduced ("JOV_GO_" and the option's name) and its id.
struct CGlobalOptionKey {
    const wchar_t* key;
    std::int32_t id;
};

// The part every descriptor shares.
class CGlobalOptionSetting {
  public:
    CGlobalOptionSetting(const CString& registryPath, std::int32_t id, const CString& valueName,
                         std::int32_t kind)
        : registryPath_(registryPath), id_(id), valueName_(valueName), kind_(kind) {}

    // The key of the registry path followed by the section, opened (create false) or created;
    // null when that fails.
    std::unique_ptr<CRegistryKey> OpenKey(const wchar_t* section, bool create) const;

    std::int32_t GetId() const { return id_; }
    const CString& GetValueName() const { return valueName_; }
    std::int32_t GetKind() const { return kind_; }
    const CString& GetRegistryPath() const { return registryPath_; }

  private:
    CString registryPath_;
    std::int32_t id_;
    CString valueName_;
    std::int32_t kind_;
};

class CGlobalOptionSettingLong : public CGlobalOptionSetting {
  public:
    CGlobalOptionSettingLong(const CString& path, std::int32_t id, const CString& valueName,
                             std::int32_t dflt, std::int32_t kind)
        : CGlobalOptionSetting(path, id, valueName, kind), value_(dflt), default_(dflt) {}

    std::int32_t GetValue() const { return value_.load(std::memory_order_relaxed); }
    void SetValue(std::int32_t v) { value_.store(v, std::memory_order_relaxed); }
    std::int32_t GetDefault() const { return default_; }
    // Reads the registry (the default when the key or value is missing) and applies the kind.
    void Load(const wchar_t* section) { SetValue(ReadStored(section)); }
    // What Load would take, leaving the held value as it is.
    std::int32_t ReadStored(const wchar_t* section) const;
    // Writes the value as a 4-byte binary value; false when the key or the value could not be
    // written.
    bool Save(const wchar_t* section) const;

  private:
    std::atomic<std::int32_t> value_;
    std::int32_t default_;
};

class CGlobalOptionSettingDouble : public CGlobalOptionSetting {
  public:
    static constexpr std::int32_t kKind = 2;
    CGlobalOptionSettingDouble(const CString& path, std::int32_t id, const CString& valueName, double dflt)
        : CGlobalOptionSetting(path, id, valueName, kKind), value_(dflt), default_(dflt) {}

    double GetValue() const { return value_.load(std::memory_order_relaxed); }
    void SetValue(double v) { value_.store(v, std::memory_order_relaxed); }
    double GetDefault() const { return default_; }
    void Load(const wchar_t* section) { SetValue(ReadStored(section)); }
    double ReadStored(const wchar_t* section) const;
    bool Save(const wchar_t* section) const;

  private:
    std::atomic<double> value_;
    double default_;
};

class CGlobalOptionSettingCString : public CGlobalOptionSetting {
  public:
    // Kinds of text settings: a four-digit time, a six-digit market time, a protected text.
    static constexpr std::int32_t kKindTimeHHMM = 6;
    static constexpr std::int32_t kKindMarketTimeHHMMSS = 7;
    static constexpr std::int32_t kKindProtected = 8;

    CGlobalOptionSettingCString(const CString& path, std::int32_t id, const CString& valueName,
                                const CString& dflt, std::int32_t kind)
        : CGlobalOptionSetting(path, id, valueName, kind), value_(dflt), default_(dflt) {}

    CString GetValue() const { return value_.Get(); }
    void SetValue(const CString& v) { value_.Set(v); }
    const CString& GetDefault() const { return default_; }
    // A protected text is deciphered with the settings pass phrase when it is loaded and
    // enciphered when it is saved (an empty one is stored as the empty text).
    void Load(const wchar_t* section, const std::string& passPhrase) {
        SetValue(ReadStored(section, passPhrase));
    }
    CString ReadStored(const wchar_t* section, const std::string& passPhrase) const;
    bool Save(const wchar_t* section, const std::string& passPhrase) const;

    // The text as the kind accepts it after a load.
    static CString NormaliseLoaded(const CString& text, std::int32_t kind, const std::string& passPhrase);

  private:
    CLockedText value_;
    CString default_;
};
