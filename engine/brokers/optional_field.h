#pragma once
// Optional member fields of the broker records: every field that a broker's JSON answer fills
// remembers whether the member was there (present) and whether its value was JSON null. A member
// is taken only at its first occurrence in its object, and every text has its tabs replaced by
// blanks, so that a record never holds a value the broker sent twice or a tab that would split a
// grid's tab-separated row.
//
// One table-driven reader serves every record: a record type lists its members once as
// (name, kind, field) rules, and ReadMembers walks an object against that list.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <variant>

#include "engine/core/json_item.h"
#include "engine/net/stream_value.h"
#include "platform/win/cstring.h"

// The same value as the websocket sessions read: present, null, or no number at all.
template <typename T>
using COptionalValue = CStreamValue<T>;

using COptionalText = COptionalValue<CString>;
using COptionalDouble = COptionalValue<double>;
using COptionalInt = COptionalValue<std::int32_t>;

struct OptionalBool {
    std::uint8_t value = 0;
    std::uint8_t present = 0;
};

// Takes the current member into the flag when it has that name and the flag is not present yet:
// the value is 1 only for the JSON literal true; anything else reads as 0 and still counts.
bool JsonReadOptionalBool(OptionalBool& field, const CString& name, CJsonItem& item);

// A text from a broker with each tab replaced by one blank.
CString WithoutTabs(CString text);

namespace jov::brokers {

// How a member's value is read into its field.
enum class MemberKind {
    Text,        // GetString
    NumberText,  // GetNumberText: identifiers sent as number or string
    Number,      // ReadNumber: a value that is no number is marked unreadable
    Integer,     // GetInt
    Flag,        // JsonReadOptionalBool
    Object,      // walked by a nested rule list
};

template <typename Record>
struct MemberRule {
    using Field = std::variant<std::monostate, COptionalText Record::*, COptionalDouble Record::*,
                               COptionalInt Record::*, OptionalBool Record::*>;
    const wchar_t* name;
    MemberKind kind;
    Field field;
    // For Object members: the rules of the nested object (read into the same record).
    const MemberRule* nested = nullptr;
    std::size_t nestedCount = 0;
};

namespace detail {

inline void Take(COptionalText& field, MemberKind kind, const CJsonItem& item) {
    bool isNull = false;
    field.value =
        WithoutTabs(kind == MemberKind::NumberText ? item.GetNumberText(isNull) : item.GetString(isNull));
    field.isNull = isNull;
    field.present = true;
}
inline void Take(COptionalDouble& field, MemberKind, const CJsonItem& item) {
    field.unreadable = !item.ReadNumber(field.value, field.isNull);
    field.present = true;
}
inline void Take(COptionalInt& field, MemberKind, const CJsonItem& item) {
    bool isNull = false;
    field.value = item.GetInt(isNull);
    field.isNull = isNull;
    field.present = true;
}

}  // namespace detail

// Tries the rules in order on the item's current member; true when one took it (or walked it,
// for an object). A rule whose field is already present is passed over.
template <typename Record>
bool ReadMember(Record& record, const MemberRule<Record>* rules, std::size_t count, CJsonItem& item) {
    for (std::size_t i = 0; i < count; ++i) {
        const MemberRule<Record>& rule = rules[i];
        if (rule.kind == MemberKind::Flag) {
            if (JsonReadOptionalBool(record.*std::get<OptionalBool Record::*>(rule.field), rule.name, item))
                return true;
            continue;
        }
        if (!item.IsNamed(rule.name)) continue;
        if (rule.kind == MemberKind::Object) {
            if (auto child = item.GetChild()) {
                while (child->hasCurrent) {
                    ReadMember(record, rule.nested, rule.nestedCount, *child);
                    child->Next();
                }
            }
            return true;
        }
        bool taken = false;
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), std::monostate> &&
                              !std::is_same_v<decltype(member), OptionalBool Record::*>) {
                    auto& field = record.*member;
                    if (field.present) return;
                    detail::Take(field, rule.kind, item);
                    taken = true;
                }
            },
            rule.field);
        if (taken) return true;
    }
    return false;
}

// Walks every member of the item's object against the rules; unknown members are skipped.
template <typename Record>
void ReadMembers(Record& record, const MemberRule<Record>* rules, std::size_t count, CJsonItem& item) {
    while (item.hasCurrent) {
        ReadMember(record, rules, count, item);
        item.Next();
    }
}

template <typename Record, std::size_t N>
void ReadMembers(Record& record, const MemberRule<Record> (&rules)[N], CJsonItem& item) {
    ReadMembers(record, rules, N, item);
}

}  // namespace jov::brokers
