#pragma once
// The field convention of the EODHD answer records: every field is a triple of value, present
// flag and null flag, filled by one walk over a JSON object in which the record's keys are
// tested in declared order, the first occurrence of a key wins and unknown members are skipped.
// List containers (an object keyed by anything, or an array) give one entry per member value.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/json_item.h"
#include "platform/win/cstring.h"

struct CEODHDValue {
    // kBool: true only for JSON true (kept in integer as 1 or 0).
    enum Kind : std::int32_t { kText = 0, kDouble = 1, kInt = 2, kBool = 3 };
    Kind kind = kText;
    CString text;
    double number = 0.0;
    std::int32_t integer = 0;
    bool present = false;
    bool isNull = false;
};

// One field of a record: its key, a second key tested after every first key of the record
// (the earnings-calendar and insider "link" forms), and its kind.
struct CEODHDKey {
    const wchar_t* name;
    CEODHDValue::Kind kind;
    const wchar_t* secondName = nullptr;
};

// A record's fields in the order of its keys.
class CEODHDEntry {
  public:
    // Walks the item's members (an item over anything but a non-empty object or array keeps
    // every start value).
    CEODHDEntry(std::unique_ptr<CJsonItem> item, std::span<const CEODHDKey> keys);
    virtual ~CEODHDEntry() = default;

    // Reads the item's current member into the first field of that name still absent (first
    // keys, then second keys); false when no field takes it.
    bool ReadMember(const CJsonItem& item);

    const CEODHDValue& At(size_t i) const { return values_[i]; }
    CEODHDValue& At(size_t i) { return values_[i]; }
    // The field of that key (its first key), or null.
    const CEODHDValue* Find(const wchar_t* key) const;
    CEODHDValue* Find(const wchar_t* key) {
        return const_cast<CEODHDValue*>(static_cast<const CEODHDEntry*>(this)->Find(key));
    }
    std::span<const CEODHDKey> Keys() const { return keys_; }
    const CString& Text(const wchar_t* key) const;
    double Number(const wchar_t* key) const;
    // Whether the walk met at least one member.
    bool WalkedAnyMember() const { return walkedAny_; }

  protected:
    // Every field in its start state; the derived record walks its item itself.
    explicit CEODHDEntry(std::span<const CEODHDKey> keys);
    // The section walk: each member is read into its field, or handed to other(member) (the
    // nested sections and lists of a derived record).
    template <class Other>
    void Walk(CJsonItem* item, Other other) {
        if (!item || item->isArray) return;  // an array has no member names to match
        for (; item->hasCurrent; item->Next()) {
            walkedAny_ = true;
            if (!ReadMember(*item)) other(*item);
        }
    }

  private:
    bool ReadNamedValue(const rapidjson::Value& name, const rapidjson::Value& json);

    std::span<const CEODHDKey> keys_;
    std::vector<CEODHDValue> values_;
    size_t nextKey_ = 0;  // where the next key scan starts
    bool walkedAny_ = false;
};

// A list of entries in document order; it owns them.
template <class Entry>
using CEODHDList = std::vector<std::unique_ptr<Entry>>;

// Declares an entry class of fixed keys: its key list and its constructor from an item.
#define JOV_EODHD_ENTRY(Class)                           \
    class Class : public CEODHDEntry {                   \
      public:                                            \
        static const std::span<const CEODHDKey> kKeys;   \
        explicit Class(std::unique_ptr<CJsonItem> item); \
    };
// Defines the class's key list and opens its constructor's definition (the body follows).
#define JOV_EODHD_ENTRY_KEYS(Class, keys)                \
    const std::span<const CEODHDKey> Class::kKeys{keys}; \
    Class::Class(std::unique_ptr<CJsonItem> item) : CEODHDEntry(std::move(item), kKeys)

// Fills the values from the current member of the item.
void ReadEODHDValue(const CJsonItem& item, CEODHDValue& value);
// Fills the values from one JSON value (null: as a missing value).
void ReadEODHDJsonValue(const rapidjson::Value* json, CEODHDValue& value);

// Calls visit(item) at each member of an object item, in document order (an array or a scalar
// has no member names to act on).
template <class Visit>
void ForEachEODHDMember(CJsonItem* item, Visit visit) {
    for (; item && !item->isArray && item->hasCurrent; item->Next()) visit(*item);
}

// Appends one entry per member value of the item's current member (object or array).
template <class Entry>
void AppendEODHDEntries(const CJsonItem& parent, std::vector<std::unique_ptr<Entry>>& list) {
    std::unique_ptr<CJsonItem> container = parent.GetChild();
    if (!container) return;
    while (container->hasCurrent) {
        list.push_back(std::make_unique<Entry>(container->GetChild()));
        container->Next();
    }
}

// Turns a date text ("2024-03-31") into its whole OLE day number; 0 for a text that does not
// parse.
std::int32_t EODHDDayOf(const CString& dateText);
