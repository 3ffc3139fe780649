#include "common/settings/source_ids.h"

#include <gtest/gtest.h>

#include "tests/support/cstring_print.h"

#include <vector>

namespace {

// The two lists as the options object builds them: each with its placeholder entry.
CSourceList RealtimeListWithPlaceholder() {
    CSourceList list;
    list.AddSource(L"<UNUSED>", L"<UNUSED>", L"0", 4, 0);
    return list;
}

CSourceList HistoricListWithPlaceholder() {
    CSourceList list;
    list.AddSource(L"<UNUSED>", L"<UNUSED> (Historic)", L"0", 1026, 0);
    return list;
}

struct NameCase {
    const wchar_t* name;
    int realtime;
    int historic;
};

TEST(GetSourceIdByName, MapsEveryNameInBothNumberings) {
    const NameCase cases[] = {
        {L"", 0, 1000},
        {L"YAHOO", -1, 1001},
        {L"TRADIER", 13, 1002},
        {L"IQFEED", 7, 1003},
        {L"IB", 8, 1004},
        {L"STOCKWATCH", -1, 1007},
        {L"STOCKWATCH-C", -1, 1008},
        {L"PREMIUMDATA-US", -1, 1009},
        {L"PREMIUMDATA-ASX", -1, 1010},
        {L"PREMIUMDATA-SGX", -1, 1011},
        {L"PREMIUMDATA-FUT", -1, 1012},
        {L"PREMIUMDATA-FOREX", -1, 1013},
        {L"NORGATE-US", -1, 1015},
        {L"NORGATE-AU", -1, 1016},
        {L"NORGATE-WORLD", -1, 1017},
        {L"NORGATE-ECONOMIC", -1, 1018},
        {L"NORGATE-USINDEX", -1, 1019},
        {L"NORGATE-AUINDEX", -1, 1020},
        {L"NORGATE-FOREX", -1, 1021},
        {L"NORGATE-CONTFUTURES", -1, 1022},
        {L"NORGATE-CASHCOMMODITIES", -1, 1023},
        {L"NORGATE-FUTURES", -1, 1024},
        {L"TIINGO", 5, 1025},
        {L"<UNUSED>", 4, 1026},
        {L"SCHWAB", 14, 1028},
        {L"PROFITSCORE", -1, 1030},
        {L"EODHD", 16, 1031},
        {L"NORGATE-AUWARRANT", -1, 1033},
        {L"NORGATE-AUETO", -1, 1034},
        {L"NORGATE-CA", -1, 1035},
        {L"NORGATE-CAINDEX", -1, 1036},
        {L"FMP", 18, 1037},
        {L"COINMARKETCAP", 2, -1},
        {L"SCHWAB2", 11, -1},
        {L"TIINGO2", 20, -1},
        {L"EODHD2", 21, -1},
        {L"FMP2", 19, -1},
        {L"TRADIER2", 22, -1},
        // E*Trade's quotes and accounts are named in formulas like every other broker's.
        {L"ETRADE", 3, -1},
        // No aliases, no case folding, no prefixes.
        {L"iqfeed", -1, -1},
        // TD Ameritrade's history is named; its stream is served by its id alone.
        {L"TDA", -1, 1005},
        {L"JOV2", -1, -1},
        {L"AAII", -1, -1},
        {L"FINDYNAMICS", -1, -1},
        {L"IQFEE", -1, -1},
        {L"IQFEED ", -1, -1},
    };
    for (const NameCase& c : cases) {
        const CString name(c.name);
        EXPECT_EQ(GetSourceIdByName(name, kRealtimeNumbering), c.realtime) << name.ToUtf8();
        EXPECT_EQ(GetSourceIdByName(name, kHistoricNumbering), c.historic) << name.ToUtf8();
        EXPECT_EQ(GetSourceIdByName(name, 2), -1) << name.ToUtf8();
    }
}

TEST(GetSourceName, PrefersTheListThenTheFixedRealtimeNames) {
    const CSourceList realtime = RealtimeListWithPlaceholder();
    const CSourceList historic = HistoricListWithPlaceholder();
    EXPECT_EQ(GetSourceName(realtime, 4), L"<UNUSED>");
    EXPECT_EQ(GetSourceName(CSourceList(), 4), L"") << "the placeholder is named by its entry only";
    EXPECT_EQ(GetSourceName(realtime, 15), L"");
    EXPECT_EQ(GetSourceName(realtime, 6), L"");
    EXPECT_EQ(GetSourceName(realtime, 2003), L"AAII");
    EXPECT_EQ(GetSourceName(historic, 2003), L"AAII");
    EXPECT_EQ(GetSourceName(historic, 2005), L"FINDYNAMICS");
    EXPECT_EQ(GetSourceName(historic, 1005), L"") << "historic ids have no fixed names";
    EXPECT_EQ(GetSourceName(historic, 1026), L"<UNUSED>");
    EXPECT_EQ(GetSourceName(realtime, 12), L"TDA-SNAP");
    EXPECT_EQ(GetSourceName(realtime, 22), L"TRADIER2");
    EXPECT_EQ(GetSourceName(realtime, 23), L"");

    CSourceList relabelled;
    relabelled.AddSource(L"MYFEED", L"My feed", L"Q", 7, 1);
    EXPECT_EQ(GetSourceName(relabelled, 7), L"MYFEED") << "the list wins over the fixed name";
}

TEST(CSourceList, KeepsTheFirstEntryOfANameAndAnswersLookups) {
    CSourceList list = RealtimeListWithPlaceholder();
    list.AddSource(L"IQFEED", L"IQFeed", L"Q", 7, 1);
    list.AddSource(L"IQFEED", L"Other label", L"X", 99, 0);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetEntry(1).label, L"IQFeed");
    EXPECT_EQ(list.GetSourceId(L"IQFEED"), 7);
    EXPECT_EQ(list.GetSourceCode(L"IQFEED"), L"Q");
    EXPECT_TRUE(list.HasSource(L"<UNUSED>"));
    EXPECT_FALSE(list.HasSource(L"iqfeed"));
    EXPECT_EQ(list.GetSourceId(L"YAHOO"), -1);
    EXPECT_EQ(list.GetSourceCode(L"YAHOO"), L"");
}

TEST(CSourceList, AFullListTakesNoFurtherNames) {
    CSourceList list;
    for (int i = 0; i < CSourceList::kCapacity + 2; ++i) {
        CString name;
        name.Format(L"SOURCE%d", i);
        list.AddSource(name, name, L"x", i, 0);
    }
    EXPECT_EQ(list.GetCount(), CSourceList::kCapacity);
    EXPECT_FALSE(list.HasSource(L"SOURCE38"));
}

// Controls with the operations the fillers use, recording what they were given.
struct FakeComboBox {
    std::vector<CString> items;
    int FindStringExact(int, const wchar_t* text) const {
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i] == text) return static_cast<int>(i);
        }
        return -1;
    }
    int AddString(const wchar_t* text) {
        items.emplace_back(text);
        return static_cast<int>(items.size()) - 1;
    }
};

struct FakeToolbarCombo {
    std::vector<std::pair<CString, DWORD_PTR>> items{{L"stale", 5}};
    void RemoveAllItems() { items.clear(); }
    int AddItem(const wchar_t* text, DWORD_PTR data) {
        items.emplace_back(text, data);
        return static_cast<int>(items.size()) - 1;
    }
};

struct FakeProperty {
    bool editable = true;
    std::vector<CString> options{L"stale"};
    void AllowEdit(BOOL allow) { editable = allow != FALSE; }
    void RemoveAllOptions() { options.clear(); }
    bool AddOption(const wchar_t* text) {
        options.emplace_back(text);
        return true;
    }
};

TEST(CSourceList, FillsPickersInListOrder) {
    CSourceList list = RealtimeListWithPlaceholder();
    list.AddSource(L"IQFEED", L"IQFeed", L"Q", 7, 1);
    list.AddSource(L"TIINGO", L"Tiingo", L"T", 5, 1);

    FakeComboBox box;
    box.items = {L"TIINGO"};
    list.FillComboBox(box);
    EXPECT_EQ(box.items, (std::vector<CString>{L"TIINGO", L"<UNUSED>", L"IQFEED"}));

    FakeToolbarCombo toolbar;
    list.FillToolbarCombo(toolbar);
    ASSERT_EQ(toolbar.items.size(), 3u);
    EXPECT_EQ(toolbar.items[0].first, L"<UNUSED>");
    EXPECT_EQ(toolbar.items[2].first, L"TIINGO");
    EXPECT_EQ(toolbar.items[2].second, 0u);

    FakeProperty property;
    list.FillPropertyOptions(property);
    EXPECT_FALSE(property.editable);
    EXPECT_EQ(property.options, (std::vector<CString>{L"<UNUSED>", L"IQFEED", L"TIINGO"}));
}

struct SymbolCase {
    const wchar_t* symbol;
    int source;
    int expected;
};

TEST(GetInvalidSymbolCharacters, JudgesSymbolsBySource) {
    const CString long26(L'A', 26);
    const CString long25(L'A', 25);
    const CString long55(L'A', 55);
    const CString long56(L'A', 56);
    const SymbolCase cases[] = {
        {L"0", 7, 2},      {L"", 7, 2},       {L"0", 2, 2},      {long25, 7, 0},      {long26, 7, 2},
        {long55, 8, 0},    {long56, 8, 2},    {long55, 1004, 0}, {L"\u00C4BC", 7, 8}, {L"\u00C4BC", 2, 0},
        {L"A\"B", 2, 2},   {L"A.B-C", 2, 0},  {L"_SPX", 14, 2},  {L"_SPX", 9, 2},     {L"_SPX", 7, 0},
        {L"$SPX", 17, 2},  {L"/ES", 1032, 2}, {L"AAPL", 17, 0},  {L"ABC.X", 1001, 2}, {L"ABC.X", 1, 0},
        {L".X", 1001, 2},  {L"X", 1001, 0},   {L"A/B", 1, 2},    {L"A:B", 1001, 2},   {L"&AB", 1, 2},
        {L".AB", 1, 2},    {L"BRK-B", 1, 0},  {L"BRK.B", 18, 0}, {L"BRK-B", 18, 0},   {L"A=B", 18, 2},
        {L"A=B", 1, 0},    {L"A:B", 16, 2},   {L"A/B", 13, 0},   {L"A B", 13, 2},     {L"A+B", 13, 2},
        {L"A#B", 8, 2},    {L"A,B", 8, 0},    {L"A,B", 7, 2},    {L"A#B", 7, 0},      {L"A)B", 1015, 2},
        {L"A#B", 1015, 0}, {L"A&B", 1005, 2}, {L"A#B", 1028, 2}, {L"A#B", 1005, 0},
    };
    for (const SymbolCase& c : cases) {
        EXPECT_EQ(GetInvalidSymbolCharacters(c.symbol, c.source), c.expected)
            << "symbol [" << CString(c.symbol).ToUtf8() << "] source " << c.source;
    }
}

TEST(GetInvalidSymbolCharacters, CountsLengthInUtf16Units) {
    // 24 letters and one character outside the 16-bit range: 26 units, over the limit.
    CString symbol(L'A', 24);
    symbol += static_cast<wchar_t>(0x1F600);
    EXPECT_EQ(GetInvalidSymbolCharacters(symbol, 2), 2);
    EXPECT_EQ(GetInvalidSymbolCharacters(symbol.Mid(1), 2), 0);
}

TEST(IsSymbolSupported, FollowsTheSuffixRules) {
    const SymbolCase cases[] = {
        {L"aapl", 1, 1},     {L"SAP.DE", 1, 0},   {L"RY.TO", 1, 1}, {L"ABC.PK", 1, 1},   {L"ABC.ob", 1, 1},
        {L"^GSPC", 1, 0},    {L"EURUSD=X", 1, 0}, {L"ABC.X", 1, 1}, {L"BRK-B", 1, 0},    {L"AAPL.US", 16, 1},
        {L"aapl.us", 16, 1}, {L"AAPL", 16, 0},    {L"AAPL", 18, 0}, {L"AAPL.US", 18, 0},
    };
    for (const SymbolCase& c : cases) {
        EXPECT_EQ(IsSymbolSupported(c.symbol, c.source), c.expected != 0)
            << "symbol [" << CString(c.symbol).ToUtf8() << "] source " << c.source;
    }
}

}  // namespace
