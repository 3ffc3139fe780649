#pragma once
// A small bar table and its record for the framework's tests: the composite key fldAB with its
// two computed halves, a symbol text, a flag and two prices.

#include <gtest/gtest.h>

#include <memory>

#include "engine/database/database.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/rec_base.h"
#include "engine/database/table_base.h"

namespace jov::database::test {

class TestBarsTable : public CVDBTableBase {
  public:
    enum Column {
        kKey = 0,
        kSymbolId = 1,
        kDay = 2,
        kSymbol = 3,
        kFlag = 4,
        kClose = 5,
        kOpen = 6,
        kCount = 7
    };

    explicit TestBarsTable(CVDBDatabase* owner) : CVDBTableBase(owner, L"Bars") {
        CreateSchema();
        SetKeyColumn(kSymbol);
        SetOrderColumn(kDay);
    }

    void CreateSchema() override {
        CVDBTableSchema& schema = GetSchema();
        schema.SetTable(L"Bars", kCount);
        schema.AddField(kKey, L"fldAB", CVDBFieldNew::kLLong, 0, true, true);
        schema.AddField(kSymbolId, L"fld_Long_A", CVDBFieldNew::kLong, 0, true, false, L"fldAB >> 32");
        schema.AddField(kDay, L"fld_Long_B", CVDBFieldNew::kLong, 0, true, false,
                        L"BIT_AND(fldAB, x'FFFFFFFF')");
        schema.AddField(kSymbol, L"fld_String_Symbol", CVDBFieldNew::kText, 40, true, false);
        schema.AddField(kFlag, L"fld_Bool_X", CVDBFieldNew::kBool, 0, false, false);
        schema.AddField(kClose, L"dClose", CVDBFieldNew::kDouble, 0, false, false);
        schema.AddField(kOpen, L"dOpen", CVDBFieldNew::kDouble, 0, false, false);
        BindSchema();
    }

    // Creates the table in an open database.
    static void CreateIn(CVDBDatabase& database) {
        TestBarsTable declaration(nullptr);
        declaration.GetSchema().CreateTable(*database.Kit());
    }
};

// Keyed by the symbol text (column 3); the 64-bit key is written raw by the tests.
class TestBarRecord : public CVDBRecBase {
  public:
    explicit TestBarRecord(CVDBTableBase* table) : CVDBRecBase(TestBarsTable::kCount) {
        Values().RegisterValue(&Values().KeyText(), TestBarsTable::kSymbol);
        Values().RegisterValue(&flag, TestBarsTable::kFlag);
        Values().RegisterValue(&close, TestBarsTable::kClose);
        Values().RegisterValue(&open, TestBarsTable::kOpen);
        Values().SetValueKeyed(true);
        SetTable(table);
    }

    CVDBFieldValNewBool flag;
    CVDBFieldValNewDouble close;
    CVDBFieldValNewDouble open;
};

// Adds one row through a record: symbol, symbol id and day, close.
inline bool AddBar(TestBarsTable& table, const CString& symbol, std::int64_t symbolId, std::int32_t day,
                   double close) {
    TestBarRecord record(&table);
    record.LockTable();
    record.Values().SetKeyText(symbol);
    record.close.SetIfDifferent(close);
    record.open.SetIfDifferent(close);
    table.GetKitTable()->SetBlank();
    const bool stored = record.Store();
    if (!stored) return false;
    // The composite key goes in raw, as the history records write it.
    table.GetKitTable()->SetCurrentRecId(record.GetRecId());
    table.GetKitTable()->PutValue("fldAB",
                                  jov::database::kit::KitValue(symbolId * (std::int64_t{1} << 32) + day));
    table.GetKitTable()->UpdateRecord();
    return true;
}

// A fresh in-memory database holding the bar table, and its wrapper.
class BarsDatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        OpenLocalDatabase(&owner_, CString(), 1);
        ASSERT_TRUE(owner_.IsOpen());
        TestBarsTable::CreateIn(owner_);
        bars_ = std::make_unique<TestBarsTable>(&owner_);
        ASSERT_NE(bars_->GetKitTable(), nullptr);
    }

    CVDBDatabase owner_;
    std::unique_ptr<TestBarsTable> bars_;
};

}  // namespace jov::database::test
