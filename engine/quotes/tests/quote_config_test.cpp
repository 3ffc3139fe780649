/*
 * Saves quote sets to config.jov in the test home through one CDayQuoteThread and reads them back
 * through another, checking records, file bytes, message boxes and the status log.
 * LoadOrSaveConfig takes 0 to load and 1 to save. The file begins with two ints, the version mark
 * 12 and the number of sets, and some tests write these bytes by hand. What a load finds decides
 * what a later save on the same thread does: a newer file blocks saving, while a damaged one is
 * copied aside and then replaced.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "common/settings/source_list.h"
#include "engine/core/status_logs.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/tests/quote_test_support.h"
#include "platform/win/message_box.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::CFakeQuoteSettings;

namespace fs = std::filesystem;

// The real-time sources that have a layout, and the store-day-data option of each.
const std::pair<int, int> kSavedSources[] = {{1, 172},  {2, 222},  {3, 210},  {5, 238},  {6, 175},
                                             {7, 171},  {8, 174},  {9, 173},  {11, 241}, {12, 173},
                                             {13, 410}, {14, 241}, {16, 255}, {17, 258}, {18, 312},
                                             {19, 312}, {20, 238}, {21, 255}, {22, 410}};

// Binary mode keeps every byte as stored, so sizes and contents can be compared exactly. A file
// that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are written
    // out before a loader opens the file. Earlier contents are dropped.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Switches on the store-day-data option of each listed source and records message boxes instead of
// showing them. The registered class and the handler live outside the fixture, and the handler
// captures this, so the destructor has to take both back.
class QuoteConfigTest : public ::testing::Test {
  protected:
    QuoteConfigTest() {
        for (auto [source, option] : kSavedSources) settings.longs[option] = 1;
        settings.realtime.AddSource(L"AAII", L"AAII", L"a", 2000, 0);
        RegisterQuoteSetClass(2000, [](int id, CDayQuoteThread* owner, HWND window) {
            return new CDayQuote(id, owner, window);
        });
        previousHandler = jov::SetMessageBoxHandler([this](const jov::MessageBoxRequest& box) {
            boxes.push_back(box);
            return IDOK;
        });
    }
    ~QuoteConfigTest() override {
        RegisterQuoteSetClass(2000, nullptr);
        jov::SetMessageBoxHandler(previousHandler);
    }

    fs::path Data(const char* name) const { return jov::test::TestHome() / "data" / name; }

    // Fills a set with records whose values tell the source and the record apart.
    static void Fill(CDayQuote& set, int records) {
        // Held until Fill returns, so other users of the lock cannot touch the set between Find
        // and the last write. A failing ASSERT leaves only Fill, and the guard still releases the
        // lock.
        CSingleLock guard(&set.GetLock(), TRUE);
        for (int i = 0; i < records; ++i) {
            CString symbol = CString(L"SYM") + CString(std::to_wstring(i));
            ASSERT_TRUE(set.AddSymbol(CDayQuote::KeyOf(set.GetSourceId(), symbol), nullptr));
            CQuote2* record = set.Find(CDayQuote::KeyOf(set.GetSourceId(), symbol));
            ASSERT_NE(record, nullptr);
            bool changed = false;
            // Source 13, record 2 gives 13002.25. The quarter is exact in binary, so the tests can
            // compare without a tolerance.
            record->SetValue(100, set.GetSourceId() * 1000 + i + 0.25, changed);
            record->SetValue(109, 77, changed);
            record->SetText(112, CString(L"Name ") + symbol, changed);
            record->CompleteUpdate(changed);
        }
    }

    CFakeQuoteSettings settings;
    jov::MessageBoxHandler previousHandler;
    std::vector<jov::MessageBoxRequest> boxes;
};

TEST_F(QuoteConfigTest, EverySetRoundTrips) {
    {
        CDayQuoteThread saver;
        for (auto [source, option] : kSavedSources) Fill(*saver.GetOrCreateQuoteSet(source), 3);
        // A not-found record is not written.
        CDayQuote* yahoo = saver.FindQuoteSet(1);
        // Leaves two records to be saved in this set, which is why the loader expects 2 for source
        // 1 and 3 for the others.
        yahoo->Find(L"SYM2")->SetStatus(kQuoteStatusNotFound);
        ASSERT_TRUE(saver.LoadOrSaveConfig(1));
    }
    EXPECT_TRUE(fs::exists(Data("config.jov")));
    // Saving goes through this temporary name, and none of it may remain after success.
    EXPECT_FALSE(fs::exists(Data("config.jov.tmp")));
    std::string bytes = ReadFile(Data("config.jov"));
    ASSERT_GE(bytes.size(), 8u);
    int header[2];
    std::memcpy(header, bytes.data(), 8);
    EXPECT_EQ(header[0], 12);
    EXPECT_EQ(header[1], static_cast<int>(std::size(kSavedSources)));

    CDayQuoteThread loader;
    ASSERT_TRUE(loader.LoadOrSaveConfig(0));
    for (auto [source, option] : kSavedSources) {
        CDayQuote* set = loader.FindQuoteSet(source);
        ASSERT_NE(set, nullptr) << "source " << source;
        EXPECT_EQ(set->GetSymbolCount(), source == 1 ? 2 : 3) << "source " << source;
        for (int i = 0; i < 3; ++i) {
            if (source == 1 && i == 2) continue;
            CString symbol = CString(L"SYM") + CString(std::to_wstring(i));
            CQuote2* record = set->Find(CDayQuote::KeyOf(source, symbol));
            ASSERT_NE(record, nullptr) << "source " << source << " record " << i;
            // Loaded records get a status of their own, so they can be told from records updated
            // since the start.
            EXPECT_EQ(record->GetStatus(), kQuoteStatusRestored);
            EXPECT_EQ(record->GetValue(100), source * 1000 + i + 0.25) << "source " << source;
            EXPECT_EQ(record->GetValue(109), 77);
            EXPECT_EQ(record->GetText(112), CString(L"Name ") + symbol);
        }
    }
    // Saving what was loaded gives the same file back.
    {
        CDayQuoteThread again;
        ASSERT_TRUE(again.LoadOrSaveConfig(0));
        ASSERT_TRUE(again.LoadOrSaveConfig(1));
    }
    // Only the sizes are compared. The not-found record was already left out of the first file, so
    // nothing more drops out the second time.
    EXPECT_EQ(ReadFile(Data("config.jov")).size(), bytes.size());
}

TEST_F(QuoteConfigTest, SetsThatAreNotSavedAndAnAAIISetWrittenAsItsNameAlone) {
    // Source 16 is filled below but must not reach the file while its option is 0.
    settings.longs[255] = 0;  // EODHD's store-day-data option off
    {
        CDayQuoteThread saver;
        Fill(*saver.GetOrCreateQuoteSet(2000), 2);
        Fill(*saver.GetOrCreateQuoteSet(16), 2);
        Fill(*saver.GetOrCreateQuoteSet(13), 2);
        saver.GetOrCreateQuoteSet(5);  // empty
        ASSERT_TRUE(saver.LoadOrSaveConfig(1));
    }
    CDayQuoteThread loader;
    ASSERT_TRUE(loader.LoadOrSaveConfig(0));
    EXPECT_EQ(loader.FindQuoteSet(16), nullptr);
    EXPECT_EQ(loader.FindQuoteSet(5), nullptr);
    EXPECT_EQ(loader.FindQuoteSet(2000), nullptr) << "an AAII name is skipped";
    ASSERT_NE(loader.FindQuoteSet(13), nullptr);
    // Set 2000 is stored as a name without records. A loader that expected records after it would
    // lose its place and fail to read this set.
    EXPECT_EQ(loader.FindQuoteSet(13)->GetSymbolCount(), 2) << "the set after the AAII name reads on";
}

TEST_F(QuoteConfigTest, OldYahooNamesLoadIntoTheYahooSetAndRemovedSourcesAreSkipped) {
    {
        CDayQuoteThread saver;
        Fill(*saver.GetOrCreateQuoteSet(1), 2);
        Fill(*saver.GetOrCreateQuoteSet(2), 2);
        Fill(*saver.GetOrCreateQuoteSet(13), 1);
        ASSERT_TRUE(saver.LoadOrSaveConfig(1));
    }
    // Rename the stored "YAHOO" to "YAHOO-ECN" in the file (same length prefix form).
    std::string bytes = ReadFile(Data("config.jov"));
    // A stored name is FF FE FF, a character count and two bytes per character: 4 + 2 * 5 = 14
    // bytes here, 4 + 2 * 9 = 22 for the longer name. The lengths are passed explicitly because
    // the zero bytes would end the string early.
    std::string yahoo("\xFF\xFE\xFF\x05Y\0A\0H\0O\0O\0", 14);
    std::string ecn("\xFF\xFE\xFF\x09Y\0A\0H\0O\0O\0-\0E\0C\0N\0", 22);
    size_t at = bytes.find(yahoo);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, yahoo.size(), ecn);
    WriteFile(Data("config.jov"), bytes);

    // CoinMarketCap is no longer offered: its records are read past.
    CFakeQuoteSettings narrower;
    narrower.longs = settings.longs;
    CSourceList list;
    for (const CSourceList::Entry& entry : settings.realtime) {
        if (entry.id != 2) list.AddSource(entry.name, entry.label, entry.code, entry.id, entry.flag);
    }
    narrower.realtime = list;
    CDayQuoteThread loader;
    ASSERT_TRUE(loader.LoadOrSaveConfig(0));
    ASSERT_NE(loader.FindQuoteSet(1), nullptr);
    EXPECT_EQ(loader.FindQuoteSet(1)->GetSymbolCount(), 2);
    EXPECT_EQ(loader.FindQuoteSet(2), nullptr);
    ASSERT_NE(loader.FindQuoteSet(13), nullptr);
    // Shows that the records of the dropped source were read at their full length: otherwise this
    // set would not be found intact.
    EXPECT_EQ(loader.FindQuoteSet(13)->GetSymbolCount(), 1);
    // The narrower settings are local to this test, so the fixture's object is put back before
    // they are destroyed.
    SetQuoteSettings(&settings);
}

TEST_F(QuoteConfigTest, ANewerFileIsRefusedWithTheMessageAndNeverOverwritten) {
    // No save has run in this test, so the folder may not exist yet.
    fs::create_directories(Data(""));
    // The mark is 0x0D = 13, one above the 12 that is written here, followed by a count of 1 and
    // 14 bytes of text, 22 in all.
    std::string newer("\x0D\x00\x00\x00\x01\x00\x00\x00somethingnewer", 22);
    WriteFile(Data("config.jov"), newer);
    CDayQuoteThread loader;
    EXPECT_FALSE(loader.LoadOrSaveConfig(0));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"JOV Data is not for this version of JOV, please install new version");
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONERROR);
    EXPECT_NE(boxes[0].type & MB_SYSTEMMODAL, 0u);
    Fill(*loader.GetOrCreateQuoteSet(13), 1);
    // The refusal lasts: the same thread has a set worth saving, but its save must fail and leave
    // the file as it is.
    EXPECT_FALSE(loader.LoadOrSaveConfig(1));
    EXPECT_EQ(ReadFile(Data("config.jov")), newer) << "the newer file is kept";

    // The mark is 11 with no sets and nothing after it. Loading reports success, and the box count
    // stays at the 1 from the newer file.
    WriteFile(Data("config.jov"), std::string("\x0B\x00\x00\x00\x00\x00\x00\x00", 8));
    CDayQuoteThread older;
    EXPECT_TRUE(older.LoadOrSaveConfig(0));
    EXPECT_EQ(boxes.size(), 1u) << "an older file is passed over silently";
}

TEST_F(QuoteConfigTest, ADamagedFileKeepsWhatWasReadAndIsCopiedAsideBeforeItIsReplaced) {
    {
        CDayQuoteThread saver;
        Fill(*saver.GetOrCreateQuoteSet(13), 3);
        Fill(*saver.GetOrCreateQuoteSet(16), 3);
        ASSERT_TRUE(saver.LoadOrSaveConfig(1));
    }
    std::string whole = ReadFile(Data("config.jov"));
    // Cuts into the end of the file, so a set stored earlier can still be read whole. The check
    // below accepts either set and does not rely on their order.
    std::string damaged = whole.substr(0, whole.size() - 200);
    WriteFile(Data("config.jov"), damaged);

    CDayQuoteThread loader;
    EXPECT_FALSE(loader.LoadOrSaveConfig(0));
    int loadedSets = (loader.FindQuoteSet(13) ? 1 : 0) + (loader.FindQuoteSet(16) ? 1 : 0);
    EXPECT_GE(loadedSets, 1) << "the sets read before the damage stay";
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(loader.LoadOrSaveConfig(1));
    EXPECT_EQ(ReadFile(Data("config.jov.damaged")), damaged);
    CDayQuoteThread reloaded;
    EXPECT_TRUE(reloaded.LoadOrSaveConfig(0)) << "the new file is whole";
}

// Garbage that only looks like a version mark is damaged data: it is kept aside at once, the
// user is told, and the next save writes the sets that were read.
TEST_F(QuoteConfigTest, GarbageIsKeptAsDamagedNeverTakenForAnotherVersion) {
    {
        CDayQuoteThread saver;
        Fill(*saver.GetOrCreateQuoteSet(13), 3);
        ASSERT_TRUE(saver.LoadOrSaveConfig(1));
    }
    const std::string whole = ReadFile(Data("config.jov"));
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(20);
    std::string noise(600, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xff);
    auto word = [](std::uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); };
    // The first number alone does not decide: 5 with noise behind it is damage, although a bare 11
    // passes as an older file. The huge count promises 2147483647 sets with 40 bytes behind it,
    // and the huge length uses the FF marks that lead up to an 8-byte count. Both must end as a
    // failed load, not as a giant allocation.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"random bytes, first number above 12", word(0x5A17C3E9) + noise},
        {"random bytes, first number below 12", word(5) + noise},
        {"first number 0", word(0) + noise},
        {"truncated", whole.substr(0, whole.size() / 2)},
        {"huge set count", word(12) + word(0x7FFFFFFF) + noise.substr(0, 40)},
        // One set whose name claims 2^62 characters.
        {"huge string length", word(12) + word(1) + std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 7) +
                                   std::string("\0\0\0\0\0\0\0\x40", 8) + "EODHD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The copy and the log of the previous case would otherwise satisfy the checks of this
        // one.
        fs::remove(Data("config.jov.damaged"));
        WriteFile(Data("config.jov"), c.bytes);
        GetStatusLog(kMainStatusLog)->Clear();
        {
            CDayQuoteThread loader;
            EXPECT_FALSE(loader.LoadOrSaveConfig(0));
            EXPECT_TRUE(boxes.empty()) << "never the newer-version message";
            EXPECT_EQ(ReadFile(Data("config.jov.damaged")), c.bytes) << "kept before any save";
            CString log;
            GetStatusLog(kMainStatusLog)->GetText(log);
            EXPECT_NE(log.Find(L"Quote configuration damaged; kept as "), -1) << log.ToUtf8();
            EXPECT_NE(log.Find(L"config.jov.damaged"), -1) << log.ToUtf8();
            Fill(*loader.GetOrCreateQuoteSet(16), 2);
            ASSERT_TRUE(loader.LoadOrSaveConfig(1)) << "saving resumes";
        }
        // The save replaces config.jov but must leave the copy with the damaged bytes alone.
        EXPECT_EQ(ReadFile(Data("config.jov.damaged")), c.bytes);
        CDayQuoteThread reloaded;
        EXPECT_TRUE(reloaded.LoadOrSaveConfig(0));
        ASSERT_NE(reloaded.FindQuoteSet(16), nullptr);
        // Only set 16 is counted, because a case such as the truncated file may have brought in
        // other data as well.
        EXPECT_EQ(reloaded.FindQuoteSet(16)->GetSymbolCount(), 2);
    }
}

TEST_F(QuoteConfigTest, SaveSwitchesBackupAndFailedSaves) {
    CDayQuoteThread thread;
    Fill(*thread.GetOrCreateQuoteSet(13), 1);
    ASSERT_TRUE(thread.LoadOrSaveConfig(1));
    std::string first = ReadFile(Data("config.jov"));

    // Gives the thread something new to write, so an untouched file shows that the option really
    // held the save back. Such a save still returns true.
    Fill(*thread.GetOrCreateQuoteSet(22), 1);
    for (int option : {176, 233, 177}) {
        settings.longs[option] = 1;
        EXPECT_TRUE(thread.LoadOrSaveConfig(1));
        EXPECT_EQ(ReadFile(Data("config.jov")), first) << "option " << option << " keeps the file untouched";
        settings.longs[option] = 0;
    }

    // With this option on, the file about to be replaced is first copied to config.bak, which
    // therefore holds the contents from before source 22 was added.
    settings.longs[55] = 1;
    ASSERT_TRUE(thread.LoadOrSaveConfig(1));
    EXPECT_EQ(ReadFile(Data("config.bak")), first);
    std::string second = ReadFile(Data("config.jov"));
    EXPECT_NE(second, first);

    // A temporary file that cannot be made: nothing is replaced.
    fs::create_directories(Data("config.jov.tmp"));
    Fill(*thread.GetOrCreateQuoteSet(16), 1);
    EXPECT_FALSE(thread.LoadOrSaveConfig(1));
    EXPECT_EQ(ReadFile(Data("config.jov")), second);
}

}  // namespace
