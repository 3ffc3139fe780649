// The quote layer over the engine's real options object: the handler's statuses, the default
// source and the configuration file in the data folder.

#include "engine/quotes/options_quote_settings.h"

#include <gtest/gtest.h>

#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/tests/quote_test_support.h"

namespace {

using jov::test::CMemoryRequest;

// Puts a real CGlobalOptions behind the quote layer, with two sources offered, in place of the
// fake settings.
class OptionsQuoteSettingsTest : public ::testing::Test {
  protected:
    OptionsQuoteSettingsTest() {
        options.Initialize();
        // The offers are set before BuildSourceLists so that the lists it builds can include them.
        options.SetLongOption(250, 1);  // EODHD offered
        options.SetLongOption(411, 1);  // Tradier offered
        options.BuildSourceLists();
        SetGlobalOptions(&options);
        InstallQuoteSettings(options);
    }
    ~OptionsQuoteSettingsTest() override {
        // The body of the destructor runs before the options member is destroyed, so both global
        // pointers are cleared while the object they point to still exists.
        SetQuoteSettings(nullptr);
        SetGlobalOptions(nullptr);
    }
    // Sends a request for one field through the handler and hands it back, so that the caller can
    // check its status.
    std::unique_ptr<CMemoryRequest> Ask(CDayQuoteThread& thread, const CString& symbol, LONG source,
                                        LONG field) {
        auto request = std::make_unique<CMemoryRequest>(symbol, source, std::vector<LONG>{field});
        thread.HandleRequest(*request);
        return request;
    }
    CGlobalOptions options;
};

TEST_F(OptionsQuoteSettingsTest, TheHandlerReadsTheEnginesSettings) {
    CDayQuoteThread thread;
    EXPECT_EQ(Ask(thread, L"AAPL", 16, 100)->GetStatus(), kStatusSourceNotSubscribed) << "no EODHD token yet";
    // The same thread object answers differently right after this change, so the token is read for
    // each request and not kept from the start.
    options.SetStringOption(260, L"eodhd-token");
    EXPECT_EQ(Ask(thread, L"AAPL", 16, 100)->GetStatus(), kStatusBusy);
    EXPECT_NE(thread.FindQuoteSet(16)->Find(L"AAPL.US"), nullptr);
    EXPECT_EQ(Ask(thread, L"AAPL", 4, 100)->GetStatus(), kStatusSourceRefused);
    EXPECT_EQ(Ask(thread, L"AAPL", 1, 100)->GetStatus(), kStatusInvalidDataSource)
        << "Yahoo is not a real-time source of the engine's list";
    EXPECT_EQ(Ask(thread, L"AAPL", 3, 100)->GetStatus(), kStatusInvalidDataSource)
        << "E*Trade is not offered";
    EXPECT_EQ(Ask(thread, L"A B", 16, 100)->GetStatus(), kStatusInvalidData);

    options.SetStringOption(405, L"tradier-token");
    options.SetLongOption(410, 1);  // Tradier's store-day-data switch
    // The answer does not matter here; the request is made because it creates the MSFT record that
    // is then saved.
    Ask(thread, L"MSFT", 13, 100);
    ASSERT_TRUE(thread.LoadOrSaveConfig(1));
    CDayQuoteThread reader;
    ASSERT_TRUE(reader.LoadOrSaveConfig(0));
    ASSERT_NE(reader.FindQuoteSet(13), nullptr) << "the file went to the data folder and back";
    EXPECT_NE(reader.FindQuoteSet(13)->Find(L"MSFT"), nullptr);
    // The saving thread did have a set for source 16, with AAPL.US in it. Its absence here shows
    // that the switch is checked for each source when the file is written.
    EXPECT_EQ(reader.FindQuoteSet(16), nullptr) << "EODHD's store-day-data switch is off";
}

}  // namespace
