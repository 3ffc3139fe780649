#pragma once
// The one reader behind every TD Ameritrade quote record: a record lists its members once, with
// the key of each in a streamer item (field numbers) and in a REST quote object (names), and the
// reader fills them from one JSON object, the first occurrence of a key winning.

#include <span>

#include "engine/core/json_item.h"
#include "engine/providers/tda/tda_json_fields.h"

struct CTDANumber {
    double value = 0;
    bool present = false;
    bool isNull = false;
};

template <class Record>
struct CTDANumberKey {
    const wchar_t* streamer;  // null: the streamer does not send it
    const wchar_t* rest;      // null: REST quotes do not carry it
    CTDANumber Record::*member;
    bool integer;
};

template <class Record>
struct CTDATextKey {
    const wchar_t* streamer;
    const wchar_t* rest;
    CRawQuoteCString Record::*member;
};

template <class Record>
struct CTDAFlagKey {
    const wchar_t* streamer;
    const wchar_t* rest;
    CRawQuoteBool Record::*member;
};

// Reads the object's members into the record by the tables of the shape (streamer or REST);
// unknown keys are skipped. The caller upper-cases the symbol and runs its own checks after.
template <class Record>
void ReadTDAObject(CJsonItem& item, Record& record, bool streamer,
                   std::span<const CTDANumberKey<Record>> numbers, std::span<const CTDATextKey<Record>> texts,
                   std::span<const CTDAFlagKey<Record>> flags = {}) {
    auto keyOf = [streamer](const wchar_t* streamerKey, const wchar_t* restKey) {
        return streamer ? streamerKey : restKey;
    };
    for (; item.hasCurrent; item.Next()) {
        bool matched = false;
        for (const CTDANumberKey<Record>& number : numbers) {
            const wchar_t* name = keyOf(number.streamer, number.rest);
            if (!name || !item.IsNamed(name)) continue;
            matched = true;
            CTDANumber& target = record.*number.member;
            if (!target.present) {
                bool isNull = false;
                target.value =
                    number.integer ? static_cast<double>(item.GetInt(isNull)) : item.GetDouble(isNull);
                target.present = true;
                target.isNull = isNull;
            }
            break;
        }
        for (const CTDATextKey<Record>& text : texts) {
            if (matched) break;
            const wchar_t* name = keyOf(text.streamer, text.rest);
            if (!name || !item.IsNamed(name)) continue;
            matched = true;
            (record.*text.member).ReadFirst(item);
        }
        for (const CTDAFlagKey<Record>& flag : flags) {
            if (matched) break;
            const wchar_t* name = keyOf(flag.streamer, flag.rest);
            if (name && JsonReadOptionalBool(item, name, record.*flag.member)) matched = true;
        }
    }
}

// The not-found test of the readers: a description of "Symbol not found".
inline bool DescribesMissingSymbol(const CRawQuoteCString& description) {
    return description.present && description.text == L"Symbol not found";
}
