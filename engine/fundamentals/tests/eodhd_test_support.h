#pragma once
// A real EODHD database file in the test's home and the recorded fundamentals answer.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/core/json_item.h"
#include "engine/database/database.h"
#include "engine/database/rec_hist_stats.h"
#include "engine/database/rec_summary.h"
#include "engine/fundamentals/eodhd_fundamentals_document.h"
#include "engine/fundamentals/eodhd_tables.h"
#include "engine/fundamentals/rec_eodhd_options.h"
#include "tests/support/test_home.h"

namespace jov::eodhd::test {

inline std::string ReadFixture(const char* name) {
    std::ifstream in(std::string(JOV_TEST_DATA_DIR) + "/eodhd/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The text with the first occurrence of from replaced by to (a test failure when it is missing).
inline std::string EditedText(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// A parsed JSON text and an item over a member of its root.
struct ParsedAnswer {
    explicit ParsedAnswer(const std::string& text) { document.Parse(text.c_str()); }
    std::unique_ptr<CJsonItem> Section(const char* name) {
        auto found = document.FindMember(name);
        return found == document.MemberEnd() ? nullptr : std::make_unique<CJsonItem>(&found->value);
    }
    std::unique_ptr<CJsonItem> Root() { return std::make_unique<CJsonItem>(&document); }
    rapidjson::Document document;
};

// Stores a recorded option-chain answer; the number of contract rows written.
inline std::int32_t StoreOptionChainText(const std::string& text, CVDBTableBase* symbols,
                                         CVDBTableBase* dates) {
    ParsedAnswer answer(text);
    auto root = answer.Root();
    CEODHDData_Options chain(root.get());
    return StoreEODHDOptionChain(symbols, dates, chain);
}

// The updater's step for one fetched fundamentals document: the symbol's HistStats and Summary
// rows loaded or started, filled and released.
inline void FillProfileRows(CVDBTableBase* stats, CVDBTableBase* summary, const std::string& answerText,
                            const CString& symbol) {
    ParsedAnswer answer(answerText);
    auto root = answer.Root();
    CEODHDData_Fundamentals document(root.get());
    bool found = false;
    auto statsRow = LoadHistStatsRecord(stats, symbol, found, true);
    statsRow->FillFromEODHDFundamentals(document);
    statsRow->UnlockTable();
    auto summaryRow = LoadSummaryRecord(summary, symbol, found, true);
    summaryRow->LockTable();
    summaryRow->FillFromEODHDFundamentals(document);
    summaryRow->UnlockTable();
}

// Opens (creating on first use) the EODHD database h2_eodhd2 in the test home.
class EODHDDatabase {
  public:
    EODHDDatabase() {
        RegisterEODHDTableSets();
        path_ = CString((jov::test::TestHome() / "h2_eodhd2").string());
        OpenLocalDatabase(&owner_, path_, 4);
    }
    CVDBDatabase& Owner() { return owner_; }
    int TotalChanges() const { return sqlite3_total_changes(owner_.Kit()->Handle()); }
    std::int64_t Count(const std::string& sql) {
        auto cursor = owner_.RunSql(CString(sql.c_str()));
        return cursor && cursor->RowCount() == 1 ? cursor->Value(0, 0).AsInt64() : -1;
    }

  private:
    CString path_;
    CVDBDatabase owner_;
};

}  // namespace jov::eodhd::test
