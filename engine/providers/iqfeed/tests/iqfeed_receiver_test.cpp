// The level-1 receiver's line handling, fed bytes directly: its owner is a streaming thread
// object whose thread never runs.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/providers/iqfeed/tests/iqfeed_test_lines.h"
#include "engine/providers/iqfeed/threads/iqfeed_receiver_thread.h"
#include "engine/providers/iqfeed/threads/streaming_thread_iqfeed.h"
#include "engine/quotes/options_quote_settings.h"
#include "engine/quotes/quote2.h"
#include "engine/settings/global_options.h"

namespace {

using jov::test::IQFeedLine;

// Two records, MSFT at index 0 and IBM at index 1, are entered in the owner's symbol map, where
// the receiver finds the record for a parsed line.
class IQFeedReceiverTest : public ::testing::Test {
  protected:
    IQFeedReceiverTest() {
        options.Initialize();
        SetGlobalOptions(&options);
        InstallQuoteSettings(options);
        for (const wchar_t* symbol : {L"MSFT", L"IBM"}) {
            records.push_back(std::make_unique<CQuote2>(nullptr, 7));
            records.back()->SetSymbol(symbol);
            // The map gets a plain pointer; the records vector keeps ownership.
            owner.symbolLists.m_quoteMap[symbol] = records.back().get();
        }
        receiver.SetOwner(&owner);
        // logStart is still 0 here, so Log() returns the whole text and its length marks where
        // this test's part begins.
        logStart = Log().GetLength();
    }
    // The global pointer refers to a member of this fixture and must be cleared before that member
    // is destroyed.
    ~IQFeedReceiverTest() override { SetGlobalOptions(nullptr); }

    CString Log() const {
        CString text;
        GetStatusLog(7)->GetText(text);
        return text.Mid(logStart);
    }
    // Received bytes are added to what is left from earlier calls and then parsed, so an empty
    // string just continues with the leftover.
    void Feed(const std::string& bytes) {
        receiver.AppendReceived(bytes.data(), bytes.size());
        receiver.ParseMessage();
    }
    double Last(int index) const { return records[static_cast<size_t>(index)]->GetValue(100); }

    CGlobalOptions options;
    CStreamingThreadIQFeed owner;
    CIQFeedReceiverThread receiver;
    std::vector<std::unique_ptr<CQuote2>> records;
    int logStart = 0;
};

// The chunk holds a whole IBM line and the first 40 bytes of the MSFT line. IBM must be applied at
// once, while MSFT stays at 0 until its remaining bytes arrive.
TEST_F(IQFeedReceiverTest, ACutLineWaitsAndIsAppliedOnce) {
    const std::string line = IQFeedLine({{1, "MSFT"}, {2, "420.5"}, {62, "C"}});
    Feed(IQFeedLine({{1, "IBM"}, {2, "150.25"}, {62, "C"}}) + line.substr(0, 40));
    EXPECT_DOUBLE_EQ(Last(1), 150.25);
    EXPECT_DOUBLE_EQ(Last(0), 0);
    Feed(line.substr(40));
    EXPECT_DOUBLE_EQ(Last(0), 420.5);
}

TEST_F(IQFeedReceiverTest, NewsEndsTheChunkAndOtherLinesAreHandledByTheirLetter) {
    Feed("N,Markets open higher\n" + IQFeedLine({{1, "MSFT"}, {2, "99.5"}, {62, "C"}}));
    EXPECT_GE(Log().Find(L"Markets open higher"), 0);
    EXPECT_DOUBLE_EQ(Last(0), 0) << "the quote line waits for the next receive";
    Feed("");
    EXPECT_DOUBLE_EQ(Last(0), 99.5);

    Feed("S,SYMBOL LIMIT REACHED,XYZ\nR,what\nS,KEY,12345\nE,!BAD COMMAND!x\nn,IBM\n");
    EXPECT_GE(Log().Find(L"SYMBOL LIMIT REACHED XYZ"), 0);
    EXPECT_GE(Log().Find(L"*** Received data incomplete, process next record"), 0);
    EXPECT_GE(Log().Find(L"!BAD COMMAND!"), 0);
    // The error text ends at its closing exclamation mark, so the x behind it must not be logged.
    EXPECT_LT(Log().Find(L"!BAD COMMAND!x"), 0);
    EXPECT_EQ(receiver.GetKey(), L"12345");
    EXPECT_EQ(records[1]->GetStatus(), 2);

    // Checked before the failure line is fed, so that the pending reset can only come from that
    // line.
    EXPECT_FALSE(owner.IsResetPending());
    Feed("S,SERVER RECONNECT FAILED\n");
    EXPECT_TRUE(owner.IsResetPending());
}

}  // namespace
