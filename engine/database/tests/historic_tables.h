#pragma once
// A fresh in-memory historic database (the table set of a source's history) with its Symbols
// table, symbol index and test settings, for the tests of the historic tables and records.

#include <gtest/gtest.h>

#include <memory>

#include "engine/database/database.h"
#include "engine/database/hist_symbol_index.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/database/table_symbols.h"
#include "engine/model/bars/tests/fake_historic_settings.h"

namespace jov::database::test {

inline constexpr std::int32_t kTestSource = 1031;

class HistoricDatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        OpenLocalDatabase(&owner_, CString(), 1);
        ASSERT_TRUE(owner_.IsOpen());
        symbols_ = std::make_unique<CVDBTableSymbols>(&owner_, kTestSource);
        ASSERT_NE(symbols_->GetKitTable(), nullptr);
    }

    // Adds the symbol and stores it (its daily period kept).
    std::unique_ptr<CVDBRecHistSymbol> AddSymbol(const CString& symbol) {
        auto record = symbols_->GetSymbolRecord(symbol, true, index_);
        if (!record) return nullptr;
        record->SetKeeps(0, true);
        record->StoreIfChanged();
        return record;
    }

    jov::historic::test::FakeHistoricSettings settings_;
    CVDBDatabase owner_;
    std::unique_ptr<CVDBTableSymbols> symbols_;
    CHistSymbolIndex index_;
};

}  // namespace jov::database::test
