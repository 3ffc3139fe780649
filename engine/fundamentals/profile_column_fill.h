#pragma once
// Copies named fields of a provider item into the column values of a record by a table of
// (key, column, reading) rows, with the writers' update rule of each column's kind: a column
// changes only when the new value differs. The same tables serve the EODHD fundamentals and the
// FMP profile fills of the Summary, HistStats and FMPSymbols rows.

#include <cstdint>
#include <span>

#include "engine/database/field_value.h"
#include "engine/fundamentals/eodhd_answer_fields.h"

enum class CColumnReading : std::int32_t {
    kValue,  // the field as it is: number, text or flag, converted to the column's kind
    kDate,   // a date text as its whole OLE day number (empty or unreadable: 0)
};

struct CColumnFill {
    const wchar_t* key;
    std::int32_t column;
    CColumnReading reading = CColumnReading::kValue;
};

// Whether missing fields of the item are written (as 0, empty text or false) or left alone.
enum class CMissingFields : std::int32_t { kWriteEmpty, kLeaveAlone };

// The field's number whatever its kind (a text by its leading number).
double NumberOfField(const CEODHDValue& value);

// Sets the column to the value by the update rule of the column's kind: a 32-bit column takes the
// number truncated, a flag column a non-zero number, a text column the text. True when the column
// changed; a column the record does not hold is left alone.
bool SetColumnNumber(CVDBFieldValArray& values, std::int32_t column, double number);
bool SetColumnText(CVDBFieldValArray& values, std::int32_t column, const CString& text);

// Applies the rows to the record's values from the entry's fields of those keys.
void FillColumns(CVDBFieldValArray& values, const CEODHDEntry& entry, std::span<const CColumnFill> fills,
                 CMissingFields missing = CMissingFields::kWriteEmpty);
