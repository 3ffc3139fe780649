// The option grids, headless over real databases: the Tradier and Schwab files written through the
// records the brokers' updater stores a chain with, the EODHD file through EODHD's chain store
// from an answer in the Options API's shape.

#include "engine/gui/grids/grid_options.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "engine/database/kit/kit_value.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/gui/grids/tests/option_chain_database.h"
#include "engine/gui/grids/tests/provider_grid_test_support.h"
#include "tests/support/cstring_print.h"

namespace {

using namespace jov::grids::test;

// A row stands for one expiry and strike, so the 120 contracts of a chain, a call and a put for
// each of the 60 pairs, still make 60 rows.
constexpr std::int32_t kRows = 60;  // three expiries of twenty strikes

// The recorded Options API answer grown to three expiries of twenty strikes, each contract a copy
// of the recorded first call or put with its own expiry, strike and name.
std::string EODHDChainText(double lowestStrike) {
    // The document owns the allocator that the values built below take their memory from, so it
    // has to outlive them until the text is written.
    rapidjson::Document answer;
    answer.Parse(ReadFixture("options_aapl.json").c_str());
    auto& allocator = answer.GetAllocator();
    // A deep copy, not a reference: it stays whole when the data array is replaced at the end, and
    // each expiry and contract starts from the recorded values and not from ones already changed.
    const rapidjson::Value recorded(answer["data"][0], allocator);
    rapidjson::Value data(rapidjson::kArrayType);
    for (const char* expiry : kExpiries) {
        rapidjson::Value element(recorded, allocator);
        element["expirationDate"].SetString(expiry, allocator);
        // Member names are case sensitive, so this takes out only "Call" and leaves the "CALL" and
        // "PUT" lists that are refilled below. It does nothing when the member is absent.
        element["options"].RemoveMember("Call");
        for (const char* type : {"CALL", "PUT"}) {
            rapidjson::Value contracts(rapidjson::kArrayType);
            for (const double strike : ScrambledStrikes(lowestStrike)) {
                // The first recorded contract of the type is the pattern for all twenty strikes;
                // fields not set below, such as prices, therefore repeat from strike to strike.
                rapidjson::Value contract(recorded["options"][type][0], allocator);
                contract["expirationDate"].SetString(expiry, allocator);
                contract["strike"].SetDouble(strike);
                const std::string name = ContractName(type[0] == 'C' ? "C" : "P", expiry, strike).ToUtf8();
                // Passing the allocator makes the document copy the characters. Without it the
                // value would keep a pointer into name, which is gone at the end of this pass.
                contract["contractName"].SetString(name.c_str(), allocator);
                // PushBack moves the value into the array and leaves contract null, so it must
                // come after the last field is set.
                contracts.PushBack(contract, allocator);
            }
            // The assignment moves the array as well. Looking up a member by name does not add it,
            // so the recorded options must already hold both "CALL" and "PUT".
            element["options"][type] = contracts;
        }
        data.PushBack(element, allocator);
    }
    // Newest expiry first, as with the brokers.
    std::reverse(data.Begin(), data.End());
    // The recorded array is dropped here and the grown one takes its place; the other members of
    // the answer stay as recorded.
    answer["data"] = data;
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    answer.Accept(writer);
    // The characters belong to the buffer, and the returned string copies them before the buffer
    // is destroyed.
    return text.GetString();
}

// The option databases of the three sources; each source's strikes start elsewhere, so that a
// grid shows which database it read.
class OptionSources : ProviderTableSets {
  public:
    // With twenty strikes 5 apart the ranges do not meet: 100 to 195, 200 to 295 and 300 to 395. A
    // row's strike alone tells which database it came from.
    static constexpr double kTradierLowest = 100, kSchwabLowest = 200, kEODHDLowest = 300;

    // The private base is constructed before the three databases and destroyed after them. The
    // chains are stored here, so a test finds them in place when its body starts.
    OptionSources()
        : tradier_(TestDatabasePath("h2_tradier2"), 7, kTradier),
          schwab_(TestDatabasePath("h2_schwab2"), 6, kSchwab),
          eodhd_(TestDatabasePath("h2_eodhd2"), 4, kEODHD) {
        StoreBrokerChain(tradier_, L"AAPL", kTradierLowest);
        StoreBrokerChain(schwab_, L"AAPL", kSchwabLowest);
        // The answer holds 120 contracts and the store reports 60, a call and its put counting
        // once. EXPECT is used because ASSERT returns from the function, which a constructor does
        // not allow.
        EXPECT_EQ(
            jov::eodhd::test::StoreOptionChainText(
                EODHDChainText(kEODHDLowest), eodhd_.Table(L"OptionSymbols"), eodhd_.Table(L"OptionDate")),
            kRows);
    }

    // What the updaters hand out; FMP's database has no option tables.
    CVDBTableBase* Table(std::int32_t sourceId, const wchar_t* name) {
        // Checked on each call and before the source, so clearing the flag takes the tables of all
        // three databases away at once, while the databases themselves stay open.
        if (!running) return nullptr;
        if (sourceId == kTradier) return tradier_.Table(name);
        if (sourceId == kSchwab) return schwab_.Table(name);
        if (sourceId == kEODHD) return eodhd_.Table(name);
        return nullptr;
    }

    // Public so that a test can clear it to play a stopped updater; it has to be set before the
    // grid that should see it is made.
    bool running = true;

  private:
    CEODHDDatabaseTables tradier_;
    CEODHDDatabaseTables schwab_;
    CEODHDDatabaseTables eodhd_;
};

using ShownMenuChainGrid = MenuRecordingGrid<CGridOptionsAll>;

// A new fixture, with newly built sources, is made for each test, so a flag or request left by one
// test does not reach the next. The grids are locals of the test bodies and die before the members
// they were given.
class GridOptionsTest : public ::testing::Test {
  protected:
    CProviderGridServices Services() {
        return TestServices(
            catalog_,
            [this](std::int32_t sourceId, const wchar_t* table) { return sources_.Table(sourceId, table); },
            sent_, {{L"TRADIER", kTradier}, {L"SCHWAB", kSchwab}});
    }
    // The order is InitGrid first, then the source and symbol. The rows can be read as soon as
    // this returns; no separate call to run the query is needed.
    std::unique_ptr<ShownMenuChainGrid> MakeChain(std::int32_t kind, const CString& source,
                                                  const CString& symbol) {
        auto grid = std::make_unique<ShownMenuChainGrid>(Services(), kind);
        grid->InitGrid();
        grid->SetSourceAndSymbol(source, symbol);
        return grid;
    }
    std::unique_ptr<CGridOptionDates> MakeDates(const CString& source, const CString& symbol) {
        auto grid = std::make_unique<CGridOptionDates>(Services());
        grid->InitGrid();
        grid->SetSourceAndSymbol(source, symbol);
        return grid;
    }
    static std::vector<CString> Captions(CjovBCGPGridCtrl& grid) {
        std::vector<CString> captions;
        for (std::int32_t n = 0; n < grid.GetLayout().GetColumnCount(); ++n)
            captions.push_back(grid.GetLayout().GetColumn(n)->GetCaption());
        return captions;
    }
    // The (expiry, strike) of every row, as the grid shows them.
    static std::vector<std::pair<CString, CString>> ExpiryAndStrike(CjovBCGPGridCtrl& grid) {
        std::vector<std::pair<CString, CString>> rows;
        for (std::int32_t row = 0; row < grid.GetVirtualRowCount(); ++row)
            rows.emplace_back(grid.GetCellText(row, CGridOptionsAll::kOptionDate).text,
                              grid.GetCellText(row, CGridOptionsAll::kStrike).text);
        return rows;
    }
    // The index counts columns in layout order and is passed on as a cell's column. It is -1 when
    // no column has the caption, so a caller should check it before reading cells.
    static std::int32_t ColumnCaptioned(CjovBCGPGridCtrl& grid, const wchar_t* caption) {
        const std::vector<CString> captions = Captions(grid);
        const auto found = std::find(captions.begin(), captions.end(), CString(caption));
        return found == captions.end() ? -1 : static_cast<std::int32_t>(found - captions.begin());
    }

    CFieldCatalog catalog_;
    OptionSources sources_;
    std::vector<SentRequest> sent_;
};

// The counts add up from three shared columns and 29 for each side: 3 + 29 = 32 for calls or puts
// alone, 3 + 29 + 29 = 61 for both.
TEST_F(GridOptionsTest, EachKindHasItsColumnsInItsOrder) {
    struct Case {
        std::int32_t kind;
        size_t columns;
        std::vector<const wchar_t*> last;
    };
    // The puts grid ends in another order than the other two: its update time comes before the
    // theoretical volatility and the extrinsic value.
    const Case cases[] = {
        {CGridOptionsAll::kAll,
         61,
         {L"Put Theoretical Volatility", L"Put Extrinsic Value", L"Put Updated At"}},
        {CGridOptionsAll::kCalls,
         32,
         {L"Call Theoretical Volatility", L"Call Extrinsic Value", L"Call Updated At"}},
        {CGridOptionsAll::kPuts,
         32,
         {L"Put Updated At", L"Put Theoretical Volatility", L"Put Extrinsic Value"}},
    };
    for (const Case& c : cases) {
        auto grid = MakeChain(c.kind, L"TRADIER", L"AAPL");
        const std::vector<CString> captions = Captions(*grid);
        // Stops the test on a wrong count, since the indexes below would otherwise run past the
        // end of the captions.
        ASSERT_EQ(captions.size(), c.columns) << c.kind;
        EXPECT_EQ(captions[0], CString(L"Option Date"));
        EXPECT_EQ(captions[1], CString(L"Strike"));
        EXPECT_EQ(captions[2], CString(L"Days Before Expiry"));
        EXPECT_EQ(captions[3],
                  CString(c.kind == CGridOptionsAll::kPuts ? L"Put Contract Name" : L"Call Contract Name"));
        // Compares the tail of the columns: for the combined grid the three captions are at 61 - 3
        // + n, that is 58, 59 and 60.
        for (size_t n = 0; n < c.last.size(); ++n)
            EXPECT_EQ(captions[c.columns - c.last.size() + n], CString(c.last[n])) << c.kind << " " << n;
        EXPECT_EQ(grid->GetFrozenColumnCount(), 2);
    }
    // The combined grid puts the call forms before the put forms.
    auto all = MakeChain(CGridOptionsAll::kAll, L"TRADIER", L"AAPL");
    // The call forms fill columns 3 to 31 and the put forms 32 to 60, so these two captions mark
    // the seam between them.
    EXPECT_EQ(Captions(*all)[31], CString(L"Call Updated At"));
    EXPECT_EQ(Captions(*all)[32], CString(L"Put Contract Name"));
}

TEST_F(GridOptionsTest, EverySourceReadsItsOwnChainByExpiryThenStrike) {
    struct Case {
        const wchar_t* source;
        const wchar_t* symbol;
        double lowest;
    };
    const Case cases[] = {{L"TRADIER", L"AAPL", OptionSources::kTradierLowest},
                          {L"SCHWAB", L"AAPL", OptionSources::kSchwabLowest},
                          {L"EODHD", L"AAPL.US", OptionSources::kEODHDLowest}};
    // In order of date, not of the text shown: sorted as text, 19-May-23 would come before
    // 21-Apr-23.
    const CString expiries[] = {L"15-Mar-23", L"21-Apr-23", L"19-May-23"};
    for (const Case& c : cases) {
        std::vector<std::pair<CString, CString>> expected;
        for (const CString& expiry : expiries)
            for (std::int32_t n = 0; n < kStrikesPerExpiry; ++n) {
                CString strike;
                // The strike shows with two decimals; for Tradier the first is 100.00 and the
                // last, at n = 19, is 195.00.
                strike.Format(L"%.2f", c.lowest + 5.0 * n);
                expected.emplace_back(expiry, strike);
            }
        for (const std::int32_t kind :
             {CGridOptionsAll::kAll, CGridOptionsAll::kCalls, CGridOptionsAll::kPuts}) {
            auto grid = MakeChain(kind, c.source, c.symbol);
            ASSERT_EQ(grid->GetVirtualRowCount(), kRows) << CString(c.source).ToUtf8() << " " << kind;
            EXPECT_EQ(ExpiryAndStrike(*grid), expected) << CString(c.source).ToUtf8() << " " << kind;
        }
        auto dates = MakeDates(c.source, c.symbol);
        EXPECT_EQ(ColumnTexts(*dates, static_cast<std::int32_t>(CGridOptionDates::kOptionDate)),
                  std::vector<CString>(std::begin(expiries), std::end(expiries)))
            << CString(c.source).ToUtf8();
    }
}

TEST_F(GridOptionsTest, TheCombinedRowHoldsTheCallAndThePutOfOneExpiryAndStrike) {
    struct Case {
        const wchar_t* source;
        const wchar_t* symbol;
        const wchar_t* storedInTheMoney;  // EODHD's store keeps "Yes" for its "TRUE"
    };
    for (const Case& c : {Case{L"TRADIER", L"AAPL", L"TRUE"}, Case{L"EODHD", L"AAPL.US", L"Yes"}}) {
        const CString source = c.source;
        auto grid = MakeChain(CGridOptionsAll::kAll, source, c.symbol);
        const std::int32_t call = ColumnCaptioned(*grid, L"Call Contract Name");
        const std::int32_t put = ColumnCaptioned(*grid, L"Put Contract Name");
        // A missing column gives -1, which must not go on as a column index in the loop.
        ASSERT_GE(call, 0);
        ASSERT_GE(put, 0);
        ASSERT_EQ(grid->GetVirtualRowCount(), kRows);
        for (std::int32_t row = 0; row < kRows; ++row) {
            const CString callName = grid->GetCellText(row, call).text;
            const CString putName = grid->GetCellText(row, put).text;
            // Two blank names would also agree past their first letter, so the call's name has to
            // be there before the tails are compared.
            ASSERT_FALSE(callName.IsEmpty()) << source.ToUtf8() << " " << row;
            // A contract name begins with C or P, and the rest gives the expiry and strike. Equal
            // tails show that both sides of the row belong to one pair.
            EXPECT_EQ(callName.Mid(1), putName.Mid(1)) << source.ToUtf8() << " " << row;
            EXPECT_EQ(putName.Left(1), CString(L"P"));
        }
        // The stored in-the-money text is shown as it is.
        EXPECT_EQ(grid->GetCellText(0, ColumnCaptioned(*grid, L"Call In The Money")).text,
                  CString(c.storedInTheMoney));
    }
}

TEST_F(GridOptionsTest, TheExpiryShowsAsADayAndTheDaysBeforeExpiryAsAWholeNumber) {
    auto dates = MakeDates(L"SCHWAB", L"AAPL");
    ASSERT_EQ(dates->GetVirtualRowCount(), 3);
    EXPECT_EQ(dates->GetCellText(0, CGridOptionDates::kOptionDate).text, CString(L"15-Mar-23"));
    // Twenty strikes with a call and a put each make 40 contracts for the expiry.
    EXPECT_EQ(dates->GetCellText(0, CGridOptionDates::kOptionCount).text, CString(L"40"));
    EXPECT_EQ(dates->GetCellText(0, CGridOptionDates::kCallVolume).text, CString(L"3400"));
    auto chain = MakeChain(CGridOptionsAll::kCalls, L"SCHWAB", L"AAPL");
    EXPECT_EQ(chain->GetCellText(0, CGridOptionsAll::kOptionDate).text, CString(L"15-Mar-23"));
    // The last row belongs to the last expiry, 19 May. The number shows without the decimals that
    // a strike has.
    EXPECT_EQ(chain->GetCellText(kRows - 1, CGridOptionsAll::kDaysBeforeExpiry).text, CString(L"65"));
}

TEST_F(GridOptionsTest, ASourceWithoutOptionsOrAStoppedUpdaterShowsNoRows) {
    struct Case {
        const wchar_t* source;
        const wchar_t* symbol;
        bool running;
    };
    // In turn: a source without option tables, an unknown name, an empty symbol, a symbol that was
    // not stored, and a stored chain whose updater has stopped. The last differs from a working
    // query only in the flag.
    const Case cases[] = {{L"FMP", L"AAPL", true},
                          {L"Nowhere", L"AAPL", true},
                          {L"TRADIER", L"", true},
                          {L"TRADIER", L"MSFT", true},
                          {L"TRADIER", L"AAPL", false}};
    for (const Case& c : cases) {
        // Set before the grids of the case are made, as they get their tables through it.
        sources_.running = c.running;
        EXPECT_EQ(MakeChain(CGridOptionsAll::kAll, c.source, c.symbol)->GetVirtualRowCount(), 0)
            << CString(c.source).ToUtf8();
        EXPECT_EQ(MakeDates(c.source, c.symbol)->GetVirtualRowCount(), 0) << CString(c.source).ToUtf8();
    }
}

TEST_F(GridOptionsTest, TheMenuOnlyCopiesAndADoubleClickRetrievesNothing) {
    auto grid = MakeChain(CGridOptionsAll::kPuts, L"TRADIER", L"AAPL");
    EXPECT_EQ(grid->MenuTexts(), (std::vector<CString>{L"Copy", L"Copy (with headers)"}));
    // The chain has rows, so the click lands on a real one and the empty request list is not due
    // to an empty grid.
    grid->OnDoubleClick(GridHit::Cell, 0);
    EXPECT_TRUE(sent_.empty());
}

TEST_F(GridOptionsTest, TheSymbolAndFiltersReachTheStatementAsBoundValues) {
    auto grid = MakeChain(CGridOptionsAll::kAll, L"TRADIER", L"AAPL");
    const std::int32_t callName = ColumnCaptioned(*grid, L"Call Contract Name");
    // The text covers the side, the expiry and the start of the strike. Of the strikes 100 to 195
    // in steps of 5, only 120 and 125 begin with 12.
    FilterContains(*grid, callName, L"C 2023-04-21 12");
    // Setting the filter is not enough; the query has to run again before the rows and the
    // statement reflect it.
    grid->RerunQuery();
    EXPECT_EQ(grid->GetVirtualRowCount(), 2);  // the April calls at 120 and 125
    CVDBCursor& cursor = OwnedCursorOf(*grid);
    // Find gives -1 when the text is absent. That alone would also hold if the value had been
    // lost, so the row count above and the search of the parameters below complete the check.
    EXPECT_EQ(cursor.GetStatement().Find(L"AAPL"), -1) << cursor.GetStatement().ToUtf8();
    EXPECT_EQ(cursor.GetStatement().Find(L"2023-04-21"), -1) << cursor.GetStatement().ToUtf8();
    EXPECT_NE(cursor.GetStatement().Find(L" order by fld_L_dDate asc,  Strike asc"), -1)
        << cursor.GetStatement().ToUtf8();
    std::vector<std::string> bound;
    for (const auto& value : cursor.GetParameters()) bound.push_back(value.AsText());
    EXPECT_NE(std::find(bound.begin(), bound.end(), "AAPL"), bound.end());

    auto dates = MakeDates(L"TRADIER", L"AAPL");
    // This grid has one row for each expiry, so the date alone settles its order.
    EXPECT_NE(OwnedCursorOf(*dates).GetStatement().Find(L" order by fld_L_dDate asc"), -1);
}

}  // namespace
