// A source's pass walks its pending symbols on the historic thread while the retrievals it handed
// out are stored on their own threads and formulas are answered on others: every one of them
// reads the symbols table's rows, and none may read a row while another thread moves the table.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <vector>

#include "engine/historic/dbmanager/tests/manager_fixture.h"

namespace jov::historic::test {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kClose = 10000;
constexpr std::int32_t kMarch1st2024 = 45352;
constexpr int kSymbols = 150;

TEST_F(ManagerTest, ThePassWalksThePendingSymbolsWhileTheirRetrievalsAreStored) {
    auto manager = MakeManager(1001);
    for (int i = 0; i < kSymbols; ++i)
        manager->AnswerRequest(L'D', *Request(SymbolNumber(i), kClose, kMarch1st2024));
    // Every symbol handed out: each later walk reads every row still out.
    ASSERT_EQ(HandOutAll(*manager), kSymbols);

    std::atomic<bool> storing{true};
    auto pass = std::async(std::launch::async, [&] {
        int walks = 0;
        std::int32_t n = 0;
        while (storing.load()) {
            EXPECT_EQ(manager->NextDueSymbol(n), nullptr) << "a symbol out was handed out again";
            ++walks;
        }
        return walks;
    });
    auto formulas = std::async(std::launch::async, [&] {
        for (int round = 0; storing.load(); ++round)
            manager->AnswerRequest(L'D', *Request(SymbolNumber(round % kSymbols), kClose, kMarch1st2024));
    });
    auto store = std::async(std::launch::async, [&] {
        for (int i = 0; i < kSymbols; ++i)
            manager->ApplyRetrieval(Bars(SymbolNumber(i), kMarch1st2024 - 1, {100.0 + i, 200.0 + i}));
        storing.store(false);
    });
    if (store.wait_for(120s) != std::future_status::ready) {
        std::fprintf(stderr, "the stores did not end\n");
        std::abort();
    }
    ASSERT_EQ(pass.wait_for(60s), std::future_status::ready);
    ASSERT_EQ(formulas.wait_for(60s), std::future_status::ready);
    EXPECT_GT(pass.get(), 0);
    for (int i = 0; i < kSymbols; ++i)
        EXPECT_DOUBLE_EQ(AnswerNumber(*manager, SymbolNumber(i), kClose, kMarch1st2024), 200.0 + i) << i;
    EXPECT_EQ(HandOutAll(*manager), 0);
}

}  // namespace
}  // namespace jov::historic::test
