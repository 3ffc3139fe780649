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
    enum Kind : std::int32_t { kText = 0, kDouble = 1, kInt = 2, kBool = 3 };  // kBool: integer 1 for JSON true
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

    const CEODHDValue& At(size_t i) const { return values_[i]; }
    CEODHDValue& At(size_t i) { return values_[i]; }
    // The field of that key (its first key), or null.
    const CEODHDValue* Find(const wchar_t* key) const;
    std::span<const CEODHDKey> Keys() const { return keys_; }
    const CString& Text(const wchar_t* key) const;
    double Number(const wchar_t* key) const;
    // Whether the walk met at least one member.
    bool WalkedAnyMember() const { return walkedAny_; }

  private:
    std::span<const CEODHDKey> keys_;
    std::vector<CEODHDValue> values_;
    bool walkedAny_ = false;
};

// Fills the values from the current member of the item.
void ReadEODHDValue(const CJsonItem& item, CEODHDValue& value);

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
