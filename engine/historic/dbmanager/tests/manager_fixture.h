#pragma once
// A historic database manager of one source over a data folder in the test's own $JOV_HOME,
// with request and bar-set builders and the source's status log, for the manager's tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "common/client/request_array.h"
#include "engine/core/status_logs.h"
#include "engine/database/hist_symbol_index.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/historic/dbmanager/hist_symbol_info_list.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/tests/daily_bars.h"
#include "engine/model/bars/tests/fake_historic_settings.h"
#include "platform/win/clock.h"

namespace jov::historic::test {

class ManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* home = std::getenv("JOV_HOME");
        dataFolder_ = CString(std::string(home ? home : "/tmp") + "/data/");
        legacyFolder_ = CString(std::string(home ? home : "/tmp") + "/legacy/");
        std::filesystem::create_directories(legacyFolder_.ToUtf8());
        settings_.getString = [this](std::int32_t id) {
            return id == 22 ? dataFolder_ : id == 23 ? legacyFolder_ : CString();
        };
        settings_.getLong = [](std::int32_t id) { return id == CHistDBManager::kGridsReadyOption ? 1 : 0; };
        for (int source : {1001, 1025, 1002}) GetStatusLog(source)->Clear();
    }
    void TearDown() override { jov::Clock::ResetToReal(); }

    std::unique_ptr<CHistDBManager> MakeManager(std::int32_t source) {
        auto manager = std::make_unique<CHistDBManager>(settings_);
        manager->Init(source);
        return manager;
    }

    // A request of one row: the field at a date (or offset), cells 3 and 4 as given.
    static std::unique_ptr<CRequestArray> Request(const CString& symbol, std::int32_t field,
                                                  std::int32_t date, std::int32_t c3 = 0,
                                                  std::int32_t code = 1) {
        auto request = std::make_unique<CRequestArray>();
        request->SetRowCount(1);
        request->CreateHeader(code, symbol, 0, 0);
        request->AddRow(field, date);
        if (c3) request->SetCellInt(3, 1, c3);
        return request;
    }

    // The number a one-row request is answered with.
    static double AnswerNumber(CHistDBManager& manager, const CString& symbol, std::int32_t field,
                               std::int32_t date, std::int32_t c3 = 0) {
        auto request = Request(symbol, field, date, c3);
        manager.AnswerRequest(L'D', *request);
        return request->GetRowNumber(1);
    }

    // Daily bars on consecutive days from `first`, closes from the list.
    static std::unique_ptr<CHistoricBarSet> Bars(const CString& symbol, std::int32_t first,
                                                 const std::vector<double>& closes) {
        return DailyBars(symbol, first, closes);
    }

    // "S000", "S001", ...: the i-th of many symbols a test asks for.
    static CString SymbolNumber(int i) {
        CString text;
        text.Format(L"S%03d", i);
        return text;
    }

    // Hands out every symbol the source's passes find due; how many there were.
    static int HandOutAll(CHistDBManager& manager) {
        int count = 0;
        std::int32_t number = 0;
        while (manager.NextDueSymbol(number)) ++count;
        return count;
    }

    static CString LogOf(int source) {
        CString text;
        GetStatusLog(source)->GetText(text);
        return text;
    }
    static int Occurrences(const CString& text, const CString& part) {
        int count = 0;
        for (int at = text.Find(part); at >= 0; at = text.Find(part, at + 1)) ++count;
        return count;
    }

    FakeHistoricSettings historicSettings_;
    CHistDBManagerSettings settings_;
    CString dataFolder_;
    CString legacyFolder_;
};

// A manager of source 1001 with its list of placed requests, as the historic thread joins them.
class ListedManagerTest : public ManagerTest {
  protected:
    void SetUp() override {
        ManagerTest::SetUp();
        manager_ = MakeManager(1001);
        list_ = std::make_unique<CHistSymbolInfoList>(1001);
        list_->SetManager(manager_.get());
        manager_->SetSymbolInfoList(list_.get());
    }
    void TearDown() override {
        manager_->SetSymbolInfoList(nullptr);
        ManagerTest::TearDown();
    }

    std::unique_ptr<CHistDBManager> manager_;
    std::unique_ptr<CHistSymbolInfoList> list_;
};

}  // namespace jov::historic::test
