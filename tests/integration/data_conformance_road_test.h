#pragma once
// The ground of the data providers' conformance roads: the engine started by COM (no desktop) on
// a market-day clock with the quote poll at one second, a fake provider on 127.0.0.1 answering
// from the provider's documented shapes in tests/data/<provider>, one `jovsheet --watch` that
// the formula tables are typed into, and what to print when a cell shows something else.

#include <stdlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/integration/com_engine_road_test.h"
#include "tests/integration/formula_table.h"
#include "tests/support/peers/fake_http_server.h"

namespace jov::test {

// One formula of a data family (the name of the family is the test's name).
struct FamilyFormula {
    const char* family;
    FormulaRow row;
};
inline void PrintTo(const FamilyFormula& formula, std::ostream* out) { *out << formula.row.formula; }
inline std::string FamilyName(const ::testing::TestParamInfo<FamilyFormula>& info) {
    return info.param.family;
}

class DataConformanceRoadTest : public ComEngineRoadTest {
  protected:
    // provider: the folder of the provider's answers in tests/data; scheme: the fake's.
    explicit DataConformanceRoadTest(std::string provider,
                                     FakeHttpServer::Scheme scheme = FakeHttpServer::Scheme::Http)
        : provider_(std::move(provider)), server_(scheme) {}

    // Stores the settings `store` writes on the market-day clock, with the poll at one second
    // (users' shortest is a minute), then registers the engine for COM.
    void StartConformanceEngine(const std::function<void(CGlobalOptions&)>& store) {
        setenv("JOV_TEST_POLL_SECONDS", "1", 1);
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            ASSERT_TRUE(UseMarketHoursClock());
            store(options);
        });
    }
    void TearDown() override {
        unsetenv("JOV_TEST_POLL_SECONDS");
        if (watch_) EndWatch(*watch_);
        watch_.reset();
        ComEngineRoadTest::TearDown();
    }

    // Types the table into the watch (started at the first table) and waits until every cell
    // shows its row's text; the rows that do not, empty when all do.
    std::string TypeAndWait(const FormulaTable& table, std::chrono::seconds limit) {
        if (!watch_)
            watch_ = std::make_unique<ProgramProcess>(JOVSHEET_PROGRAM, std::vector<std::string>{"--watch"});
        return table.TypeAndWait(*watch_, limit);
    }
    // Waits again for a table typed before.
    std::string WaitFor(const FormulaTable& table, std::chrono::seconds limit) {
        return watch_ ? table.WaitForAll(*watch_, limit) : std::string("no watch");
    }

    // The row's formula as a one-shot `jovsheet` (no --watch) prints it: empty when the call
    // ended with status 0 printing the row's value, else what it did. Its own time-out is long,
    // so that a loaded machine's slow fetch still ends with the value.
    static std::string OneShot(const FormulaRow& row) {
        const ProgramRun run =
            RunToEnd(JOVSHEET_PROGRAM, {"--timeout", "150", row.formula}, "", std::chrono::seconds(200));
        std::string shown = run.out;
        if (!shown.empty() && shown.back() == '\n') shown.pop_back();
        if (run.Ended(0) && FormulaTable::Matches(row.expected, shown)) return "";
        return row.formula + ": expected " + row.expected + ", status " + std::to_string(run.status) +
               ", printed:\n" + run.out + "[stderr]\n" + run.err;
    }

    // A file of the provider's answers.
    std::string ReadData(const std::string& name) const { return ReadTestData(provider_ + "/" + name); }
    std::string Diagnosis() const {
        std::string targets;
        for (const auto& request : server_.Requests()) targets += request.target + "\n";
        return "jovsheet:\n" + (watch_ ? watch_->OutputSoFar() + "\n[stderr]\n" + watch_->ErrorSoFar() : "") +
               "\nengine:\n" + EngineLog() + "\nrequests:\n" + targets;
    }

    std::string provider_;
    FakeHttpServer server_;
    std::unique_ptr<ProgramProcess> watch_;
};

}  // namespace jov::test
