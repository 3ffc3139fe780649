// The FinDynamics quote set: symbols handed to the streaming thread one at a time or kept waiting
// in its list, and the requests it refuses.

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/providers/findynamics/findynamics_quote_set.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/quote_stream.h"
#include "engine/quotes/tests/quote_test_support.h"

namespace {

using jov::test::CFakeQuoteSettings;
using jov::test::CMemoryRequest;

struct FakeSymbol : IFinDynamicsSymbol {
    bool AnswerRows(CRequestArray& request) override {
        ++answers;
        request.SetAnswerNumber(1, 1.5);
        return pending;
    }
    int answers = 0;
    bool pending = true;
};

struct FakeFinDynamicsStream : IQuoteStream, IFinDynamicsStream {
    DWORD GetThreadId() const override { return 77; }
    void SetUp(HWND, int, int) override {}
    void Resume() override {}
    void AttachQuote(CQuote2*) override {}
    void Stop() override {}
    bool HasEnded() const override { return true; }
    void RequestPass() override {}
    void RequestAccountRefresh() override {}
    void FreeDroppedQuotes(int) override {}
    IFinDynamicsSymbol* GetCurrentSymbol() const override { return current; }
    void StartSymbol(IFinDynamicsSymbol* symbol) override {
        current = symbol;
        ++started;
    }
    bool IsWaiting(const CString& symbol) const override { return waiting.count(symbol.str()) != 0; }
    void AddWaiting(const CString& symbol, IFinDynamicsSymbol* object) override {
        waiting[symbol.str()] = object;
    }

    IFinDynamicsSymbol* current = nullptr;
    int started = 0;
    std::map<std::wstring, IFinDynamicsSymbol*> waiting;
    static inline FakeFinDynamicsStream* last = nullptr;
};

class FinDynamicsSetTest : public ::testing::Test {
  protected:
    FinDynamicsSetTest() {
        settings.strings[19] = L"YAHOO";
        RegisterFinDynamicsQuoteSet();
        RegisterQuoteStreamClass(kFinDynamicsSourceId, [](CDayQuote&) -> IQuoteStream* {
            FakeFinDynamicsStream::last = new FakeFinDynamicsStream;
            return FakeFinDynamicsStream::last;
        });
        RegisterFinDynamicsSymbolClass([](const CString&) -> std::unique_ptr<IFinDynamicsSymbol> {
            return std::make_unique<FakeSymbol>();
        });
    }
    ~FinDynamicsSetTest() override {
        RegisterQuoteStreamClass(kFinDynamicsSourceId, nullptr);
        RegisterFinDynamicsSymbolClass(nullptr);
        RegisterQuoteSetClass(kFinDynamicsSourceId, nullptr);
    }
    std::unique_ptr<CMemoryRequest> Ask(const CString& symbol, LONG field) {
        auto request =
            std::make_unique<CMemoryRequest>(symbol, kFinDynamicsSourceId, std::vector<LONG>{field}, 1006);
        thread.HandleRequest(*request);
        return request;
    }
    CFakeQuoteSettings settings;
    CDayQuoteThread thread;
};

TEST_F(FinDynamicsSetTest, SymbolsGoToTheIdleThreadOrWaitInItsList) {
    auto first = Ask(L"AAPL", 219);
    EXPECT_EQ(first->Answer(1).d, 1.5) << "rows are answered from the symbol's items";
    auto* set = static_cast<CDayQuoteFinDynamics*>(thread.FindQuoteSet(kFinDynamicsSourceId));
    ASSERT_NE(set, nullptr);
    FakeFinDynamicsStream& stream = *FakeFinDynamicsStream::last;
    IFinDynamicsSymbol* aapl = set->FindSymbol(L"AAPL");
    ASSERT_NE(aapl, nullptr);
    EXPECT_EQ(stream.current, aapl);
    EXPECT_TRUE(aapl->inFetch);
    EXPECT_EQ(aapl->streamThreadId, 77u);

    Ask(L"MSFT", 220);
    Ask(L"MSFT", 220);
    EXPECT_EQ(stream.started, 1);
    EXPECT_EQ(stream.waiting.size(), 1u) << "a waiting symbol is entered once";
    EXPECT_EQ(set->GetSymbolCount(), 0) << "the base map stays empty";
    EXPECT_FALSE(set->ShouldSave());
}

TEST_F(FinDynamicsSetTest, DeleteAndRefusedSymbols) {
    auto deleted = Ask(L"IBM", 212);
    auto* set = static_cast<CDayQuoteFinDynamics*>(thread.FindQuoteSet(kFinDynamicsSourceId));
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->FindSymbol(L"IBM"), nullptr) << "jovDelete only makes the object";
    EXPECT_EQ(static_cast<FakeSymbol*>(set->FindSymbol(L"IBM"))->answers, 0);
    EXPECT_EQ(FakeFinDynamicsStream::last->started, 0);

    auto refused = Ask(L"I B M", 219);
    EXPECT_EQ(refused->GetStatus(), kStatusInvalidData);
    EXPECT_EQ(set->GetSymbolObjectCount(), 1);
}

}  // namespace
