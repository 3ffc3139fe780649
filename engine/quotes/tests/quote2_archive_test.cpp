/*
 * Checks the bytes that CQuote2::Serialize writes and how it reads them back, including damaged
 * input. StoreRecord and LoadRecord pass a record through a real file, while Str, Int and Dbl
 * build the same bytes by hand, so the layout is checked against something other than the code
 * that writes it. A record is a run of items, each made of a "|" text, an integer tag, a value and
 * a "-" text, and closed by the text "lv". Both helpers use the same file name, so each call
 * replaces what the last one left.
 */
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/quotes/quote2.h"
#include "engine/quotes/tests/quote_test_support.h"
#include "platform/win/archive.h"
#include "platform/win/file_system.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::CFakeQuoteSettings;

CString PathIn(const char* name) { return CString((jov::test::TestHome() / name).string()); }

// Reads the whole file in binary mode, so no byte is translated; the empty braces stand for the
// end iterator.
std::string Contents(const CString& path) {
    std::ifstream in(jov::NativePath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that closes at the end of the statement, so the file is complete when
// the function returns.
void WriteContents(const CString& path, const std::string& bytes) {
    std::ofstream(jov::NativePath(path), std::ios::binary) << bytes;
}

// The record's archive bytes.
std::string StoreRecord(CQuote2& quote) {
    CString path = PathIn("record.bin");
    CFile file;
    // EXPECT and not ASSERT, because a fatal assertion can be used only in a function that returns
    // void.
    EXPECT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
    CArchive ar(&file, CArchive::store);
    quote.Serialize(ar, 12, L"YAHOO");
    // The archive buffers its output. It has to be closed before the file, or the last bytes would
    // be missing when the file is read back.
    ar.Close();
    file.Close();
    return Contents(path);
}

void LoadRecord(CQuote2& quote, const std::string& bytes, int version = 12) {
    CString path = PathIn("record.bin");
    WriteContents(path, bytes);
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeRead));
    CArchive ar(&file, CArchive::load);
    quote.Serialize(ar, version, L"YAHOO");
}

// Archive pieces written by hand, as MFC writes them.
std::string Str(const std::wstring& text) {
    // The marker FF FE FF announces a Unicode string; then come one byte for the length in
    // characters and two bytes for each character, low byte first. "|" becomes FF FE FF 01 7C 00.
    // The single length byte suits short texts only, which all the texts here are.
    std::string out("\xFF\xFE\xFF", 3);
    out += static_cast<char>(text.size());
    for (wchar_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>((c >> 8) & 0xFF);
    }
    return out;
}
// Int and Dbl copy the value's bytes in the machine's own order, 4 and 8 of them, just as an
// archive does.
std::string Int(int value) { return std::string(reinterpret_cast<const char*>(&value), 4); }
std::string Dbl(double value) { return std::string(reinterpret_cast<const char*>(&value), 8); }

class QuoteArchiveTest : public ::testing::Test {
  protected:
    CFakeQuoteSettings settings;
};

TEST_F(QuoteArchiveTest, ItemsAreWrittenInTheirFixedOrder) {
    CQuote2 quote(nullptr, 16);
    quote.SetSymbol(L"AAPL.US");
    bool changed = false;
    // The fields are set in a different order from the one expected in the file: 113 before 112
    // and 100 before 135. The record's own order decides, not the order of the calls.
    quote.SetText(113, L"NASDAQ", changed);
    quote.SetText(112, L"Apple", changed);
    quote.SetText(299, L"Tech", changed);  // not a stored text
    quote.SetValue(100, 189.5, changed);
    quote.SetValue(135, 45000.5, changed);
    quote.SetValue(101, 0, changed);   // zero: not written
    quote.SetValue(260, 12, changed);  // EODHD slot, not a stored field
    // Tag 1000 carries the symbol and comes first. Fields 299, 101 and 260 leave no trace at all,
    // not even an empty item.
    std::string expected = Str(L"|") + Int(1000) + Str(L"AAPL.US") + Str(L"-") + Str(L"|") + Int(112) +
                           Str(L"Apple") + Str(L"-") + Str(L"|") + Int(113) + Str(L"NASDAQ") + Str(L"-") +
                           Str(L"|") + Int(135) + Dbl(45000.5) + Str(L"-") + Str(L"|") + Int(100) +
                           Dbl(189.5) + Str(L"-") + Str(L"lv");
    EXPECT_EQ(StoreRecord(quote), expected);
}

TEST_F(QuoteArchiveTest, ARecordRoundTripsItsStoredFields) {
    CQuote2 quote(nullptr, 7);
    quote.SetSymbol(L"@ES#");
    bool changed = false;
    const int numeric[] = {135, 106, 100, 102, 103, 104, 105, 101, 115, 114, 111, 110, 107, 108, 109, 228,
                           214, 215, 216, 223, 224, 150, 151, 139, 155, 146, 147, 152, 116, 157, 158, 159,
                           188, 211, 117, 120, 118, 124, 131, 225, 142, 143, 145, 153, 154, 160, 161, 167,
                           168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181, 182, 162,
                           163, 164, 165, 141, 156, 185, 186, 121, 122, 123, 138, 140, 148, 149, 209};
    double value = 1.5;
    // The values run 2.5, 3.5, 4.5 and so on, a different one for each field, so two fields
    // swapped on loading would show. Halves are exact in binary, which allows the comparison with
    // EXPECT_EQ.
    for (int id : numeric) quote.SetValue(id, value += 1, changed);
    for (int id : {112, 113, 144, 166, 183, 184, 187})
        quote.SetText(id, CString(L"t") + CString(std::to_wstring(id)), changed);
    quote.SetStatus(kQuoteStatusUpdated);
    std::string bytes = StoreRecord(quote);

    CQuote2 loaded(nullptr, 7);
    LoadRecord(loaded, bytes);
    // The status is not carried over as stored: the record was saved as updated and comes back as
    // restored, so old data can be told from live data.
    EXPECT_EQ(loaded.GetStatus(), kQuoteStatusRestored);
    EXPECT_EQ(loaded.GetSymbol(), L"@ES#");
    for (int id : numeric) EXPECT_EQ(loaded.GetValue(id), quote.GetValue(id)) << "field " << id;
    for (int id : {112, 113, 144, 166, 183, 184, 187}) EXPECT_EQ(loaded.GetText(id), quote.GetText(id)) << id;
    EXPECT_EQ(loaded.GetValue(312), 0) << "the midpoint is not a stored field";
    // Storing the loaded record again also catches an item that is lost or moved without showing
    // in the values compared above.
    EXPECT_EQ(StoreRecord(loaded), bytes) << "a loaded record stores the same bytes";
}

TEST_F(QuoteArchiveTest, YahooPseudoHistorySurvivesInOrder) {
    settings.longs[128] = 1;
    CQuote2 quote(nullptr, 1);
    quote.SetSymbol(L"IBM");
    bool changed = false;
    // Bars go in from the oldest to the newest, and the newest ends up in row 0: day 5 gives
    // 45005.5 in row 0 and day 0 gives 45000.5 in row 5. Loading must not turn this order round.
    for (int day = 0; day < 6; ++day) {
        quote.AddPseudoHistoryBar(45000 + day + 0.5, 100 + day, 101 + day, 102 + day, 99 + day, 5000 + day,
                                  changed);
    }
    std::string bytes = StoreRecord(quote);
    CQuote2 loaded(nullptr, 1);
    LoadRecord(loaded, bytes);
    CPseudoHistory a = quote.GetPseudoHistory(), b = loaded.GetPseudoHistory();
    for (int column = 0; column < CPseudoHistory::kColumns; ++column) {
        for (int row = 0; row < CPseudoHistory::kRows; ++row) {
            EXPECT_EQ(b.values[column][row], a.values[column][row]) << "column " << column << " row " << row;
        }
    }
    EXPECT_EQ(b.values[CPseudoHistory::kDate][0], 45005.5);
    EXPECT_EQ(b.values[CPseudoHistory::kDate][5], 45000.5);
}

TEST_F(QuoteArchiveTest, EmptyTextsAndZeroValuesStayEmptyAfterLoading) {
    // With nothing but a symbol set, the file holds no item for price or name, so the loaded
    // record has to keep its initial values for them.
    CQuote2 quote(nullptr, 1);
    quote.SetSymbol(L"X");
    CQuote2 loaded(nullptr, 1);
    LoadRecord(loaded, StoreRecord(quote));
    EXPECT_EQ(loaded.GetStatus(), kQuoteStatusRestored);
    EXPECT_EQ(loaded.GetValue(100), 0);
    EXPECT_TRUE(loaded.GetText(112).IsEmpty());
}

TEST_F(QuoteArchiveTest, DamagedRecordsReadAsFailures) {
    // One damaged input with the symbol and status the record must show afterwards.
    struct Case {
        const char* what;
        std::string bytes;
        const wchar_t* symbol;
        int status;
    };
    // A sound symbol item that most cases start with, so that the damage comes after the symbol
    // has been read.
    const std::string symbol = Str(L"|") + Int(1000) + Str(L"MSFT") + Str(L"-");
    // The symbol tells the failures apart. A wrong end marker, missing bytes or a bad variant type
    // replace it with "!ERROR!"; a numeric tag without a slot leaves MSFT in place; a record with
    // no symbol item stays empty. In each case the status stays new, so the record does not pass
    // for a restored one. The variant bytes are given with their length because a zero byte would
    // otherwise end the literal.
    const Case cases[] = {
        {"wrong end marker", symbol + Str(L"zz"), L"!ERROR!", kQuoteStatusNew},
        {"numeric tag without a slot", symbol + Str(L"|") + Int(260) + Dbl(1) + Str(L"-") + Str(L"lv"),
         L"MSFT", kQuoteStatusNew},
        {"cut short", symbol + Str(L"|") + Int(100), L"!ERROR!", kQuoteStatusNew},
        {"no symbol item", Str(L"lv"), L"", kQuoteStatusNew},
        {"a bad variant type", symbol + Str(L"|") + Int(198) + std::string("\x08\x00", 2), L"!ERROR!",
         kQuoteStatusNew},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, so nothing read from one input can show up in the next.
        CQuote2 loaded(nullptr, 1);
        LoadRecord(loaded, c.bytes);
        EXPECT_EQ(loaded.GetSymbol(), c.symbol) << c.what;
        EXPECT_EQ(loaded.GetStatus(), c.status) << c.what;
    }
}

TEST_F(QuoteArchiveTest, OldVersionsReadAndWriteNothing) {
    CQuote2 quote(nullptr, 1);
    quote.SetSymbol(L"X");
    CString path = PathIn("old.bin");
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
    {
        // The inner block destroys the archive, and so writes out its buffer, before the file is
        // closed. An empty file then really means that version 10 wrote nothing.
        CArchive ar(&file, CArchive::store);
        quote.Serialize(ar, 10, L"YAHOO");
    }
    file.Close();
    EXPECT_TRUE(Contents(path).empty());
}

}  // namespace
