#pragma once
// What the grids' tests share to set up the providers' database files: EODHD's recorded answers,
// the EODHD table sets known before a database opens, a file's place in the test's home, and
// symbol rows stored through the symbols tables' records.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/eodhd_table_access.h"
#include "engine/fundamentals/eodhd_tables.h"
#include "engine/fundamentals/tests/eodhd_test_support.h"
#include "tests/support/test_home.h"

namespace jov::grids::test {

// The recorded answers of EODHD, read and parsed.
using jov::eodhd::test::EditedText;
using jov::eodhd::test::ParsedAnswer;
using jov::eodhd::test::ReadFixture;

// The EODHD table sets, known before a database opens, as at the engine's start.
struct EODHDTableSets {
    EODHDTableSets() { RegisterEODHDTableSets(); }
};

// A database file of that name in the test's home.
inline CString TestDatabasePath(const char* name) { return CString((jov::test::TestHome() / name).string()); }

// One text column of a symbols record: its slot and its text.
using SymbolText = std::pair<int, const wchar_t*>;

// The texts written into a symbols record's slots, and the record stored.
template <class Record>
void StoreSymbolTexts(std::unique_ptr<Record> record, std::initializer_list<SymbolText> values) {
    ASSERT_NE(record, nullptr);
    for (const auto& [slot, text] : values)
        static_cast<CVDBFieldValNewCString*>(record->Values().Slot(slot))->SetIfDifferent(text);
    ASSERT_TRUE(record->Store());
}

// An EODHD symbol row with its name, country and exchange, and its status when given.
inline void AddEODHDSymbol(CVDBTableBase* symbols, const wchar_t* symbol, const wchar_t* name,
                           const wchar_t* country, const wchar_t* exchange, const wchar_t* status = nullptr) {
    bool found = false;
    auto record = LoadEODHDSymbolRecord(symbols, symbol, true, found);
    if (status)
        StoreSymbolTexts(std::move(record), {{1, name}, {2, country}, {3, exchange}, {7, status}});
    else
        StoreSymbolTexts(std::move(record), {{1, name}, {2, country}, {3, exchange}});
}

}  // namespace jov::grids::test
