// EODHD dividends of a retrieval stored into the EODHD database and answered through the
// historical answers: per date, and totalled over ranges of rows.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "engine/fundamentals/eodhd_readers.h"
#include "engine/historic/dbmanager/tests/eodhd_updater_database.h"
#include "engine/historic/dbmanager/tests/manager_fixture.h"
#include "engine/historic/dbmanager/tests/provider_traits_scope.h"

namespace jov::historic::test {
namespace {

constexpr std::int32_t kDividendAmount = 70002;
constexpr std::int32_t kDividendCurrency = 70010;
constexpr std::int32_t kTotalDividends = 10155;
constexpr std::int32_t k2024Mar31 = 45382;
constexpr std::int32_t k2024May10 = 45422;

class EODHDDividendsTest : public ManagerTest {
  protected:
    ProviderTraitsScope traits_;
    void SetUp() override {
        ManagerTest::SetUp();
        eodhd_ = std::make_unique<EODHDUpdaterDatabase>();
        ASSERT_TRUE(eodhd_->Tables().IsOpen());
        answer_.Parse(EODHDUpdaterDatabase::ReadAnswer("dividends_aapl.json").c_str());
    }
    void TearDown() override {
        eodhd_.reset();
        ManagerTest::TearDown();
    }

    // A retrieval of the symbol whose extras carry the recorded dividends.
    std::unique_ptr<CHistoricBarSet> RetrievalWithDividends() {
        auto bars = Bars(L"AAPL", k2024Mar31, {170.0, 171.0});
        bars->eodhdExtras = std::make_shared<CEODHDHistoricExtras>();
        for (auto& element : answer_.GetArray())
            bars->eodhdExtras->dividends.push_back(
                std::make_unique<CEODHDData_Dividends>(std::make_unique<CJsonItem>(&element)));
        return bars;
    }

    CFieldAnswer Total(CHistDBManager& manager, std::int32_t from, std::int32_t to) {
        auto request = Request(L"AAPL", kTotalDividends, from, to);
        manager.AnswerRequest(L'D', *request);
        CFieldAnswer answer;
        answer.status =
            request->GetCellType(1, 1) == VT_I2 ? static_cast<std::int16_t>(request->GetCellInt(1, 1)) : 0;
        answer.value = request->GetRowNumber(1);
        return answer;
    }

    std::unique_ptr<EODHDUpdaterDatabase> eodhd_;
    rapidjson::Document answer_;
};

TEST_F(EODHDDividendsTest, RetrievedDividendsAnswerAtTheirDatesAndSumOverRows) {
    auto manager = MakeManager(1031);
    manager->AnswerRequest(L'D', *Request(L"AAPL", kDividendAmount, k2024Mar31));  // makes the symbol
    manager->ApplyRetrieval(RetrievalWithDividends());

    EXPECT_DOUBLE_EQ(AnswerNumber(*manager, L"AAPL", kDividendAmount, k2024Mar31), 0.245);
    EXPECT_DOUBLE_EQ(AnswerNumber(*manager, L"AAPL", kDividendAmount, k2024May10), 0.25);
    auto currency = Request(L"AAPL", kDividendCurrency, k2024May10);
    manager->AnswerRequest(L'D', *currency);
    EXPECT_EQ(currency->GetCellText(1, 1), CString(L"USD"));

    struct Case {
        std::int32_t from, to;
        double total;
        std::int16_t status;
    };
    const Case cases[] = {{-1, 0, 0.25, 0},
                          {-3, -1, 0.24 + 0.245 + 0.25, 0},
                          {-2, -3, 0.0, 3},
                          {k2024May10 + 1, 0, 0.0, 3},
                          {k2024Mar31, 0, 0.245 + 0.25, 0}};
    for (const Case& c : cases) {
        const CFieldAnswer total = Total(*manager, c.from, c.to);
        EXPECT_EQ(total.status, c.status) << c.from << ".." << c.to;
        EXPECT_NEAR(total.value, c.total, 1e-9) << c.from << ".." << c.to;
    }

    // A second retrieval replaces the rows instead of adding to them.
    manager->ApplyRetrieval(RetrievalWithDividends());
    auto cursor =
        eodhd_->Tables().Database().RunSql(L"SELECT COUNT(*) FROM Dividends WHERE fld_Symbol = 'AAPL.US'");
    ASSERT_TRUE(cursor && cursor->RowCount() == 1);
    EXPECT_EQ(cursor->Value(0, 0).AsInt64(), 4);
}

}  // namespace
}  // namespace jov::historic::test
