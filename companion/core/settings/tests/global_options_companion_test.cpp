/*
 * Stores values under the companion's or the engine's base path, starts an options object, and
 * compares its answers and what the registry then holds with what is expected. Settings are read
 * at start and on a reload, so a second started object stands for the program's next run. The
 * source list cases check what is offered and what becomes of a stored default. The last cases
 * raise the engine's general preferences count to force a reload, first alone and then against a
 * reading thread. Many cases rely on values being absent at first, so nothing stored by one may
 * reach another.
 */
#include "companion/core/settings/global_options_companion.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "companion/core/settings/companion_option_table.h"
#include "companion/core/settings/grid_color_set.h"
#include "platform/win/text_convert.h"
#include "tests/support/cstring_print.h"

namespace {

namespace ids = jov::companion::ids;

const CString kOwn = kCompanionRegistryPrefix;
const CString kEngine = kEngineRegistryPrefix;

// The assertion leaves only this helper when the write fails: the test is marked as failed but its
// body runs on, so later mismatches may just follow from the missing value.
void StoreInt(const CString& base, const wchar_t* name, int value) {
    ASSERT_TRUE(WriteRegistryInt(base, kSettingsSection, name, value));
}
void StoreText(const CString& base, const wchar_t* name, const CString& text) {
    ASSERT_TRUE(WriteRegistryString(base, kSettingsSection, name, text));
}
// The fallback -12345 stands for "no such value", which lets a test tell an absent value from a
// stored 0 or default. It works only while no test stores that number.
int StoredInt(const CString& base, const wchar_t* name) {
    return ReadRegistryInt(base, kSettingsSection, name, -12345);
}
// As with the numbers, the fallback marks an absent value; an empty answer therefore means that an
// empty text is stored.
CString StoredText(const CString& base, const wchar_t* name) {
    return ReadRegistryString(base, kSettingsSection, name, L"<none>");
}

// The options object as the companion's start-up makes it: constructed, initialised, lists built.
std::unique_ptr<CGlobalOptionsCompanion> StartedOptions() {
    // The order matters: BuildSourceLists judges the default sources that Initialize has loaded,
    // and the engine switches must be known before the lists are filled. Each call gives a new
    // object that has seen nothing but the registry.
    auto options = std::make_unique<CGlobalOptionsCompanion>();
    options->Initialize();
    options->BuildSourceLists();
    return options;
}

std::vector<std::string> Names(const CSourceList& list) {
    std::vector<std::string> names;
    for (const CSourceList::Entry& entry : list) names.push_back(jov::Utf8FromWide(entry.name.str()));
    return names;
}

// Both default sources load as YAHOO when nothing is stored. The history list offers that name and
// keeps it, while the day list does not, so only the day source turns into <UNUSED>.
TEST(CompanionSettings, NothingStoredGivesTheDefaults) {
    auto options = StartedOptions();
    EXPECT_EQ(options->GetString(ids::kDefaultSource), CString(L"<UNUSED>"));  // YAHOO is no day source
    EXPECT_EQ(options->GetString(ids::kDefaultHistoricSource), CString(L"YAHOO"));
    EXPECT_EQ(options->GetLong(ids::kDefaultTrailingStopAlert), 25);
    EXPECT_EQ(options->GetLong(ids::kTrailingStopHistoricOnly), 0);
    EXPECT_EQ(options->GetLong(ids::kGridLineIntensity), 10);
    for (std::int32_t id : {1001, 1002, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1014, 1015})
        EXPECT_EQ(options->GetString(id), CString()) << "id " << id;
    // The engine's switches the companion uses, at the reader's defaults.
    EXPECT_EQ(options->GetLong(139), 1);
    EXPECT_EQ(options->GetLong(69), 0);
    EXPECT_EQ(options->GetLong(264), 0);
    // 1012 lies between the companion's ids but is none of them, so the question goes on to the
    // reader, which answers -1 for an id it does not know.
    EXPECT_EQ(options->GetLong(1012), -1);
    // The default ids went into the counters: <UNUSED> day source, Yahoo history.
    EXPECT_EQ(options->GetSettingsCounters().GetDefaultRealtimeSource(), 4);
    EXPECT_EQ(options->GetSettingsCounters().GetDefaultHistoricSource(), 1001);
    EXPECT_NE(options->GetFieldCatalog(), nullptr);
    // Loading wrote nothing, in either key.
    EXPECT_EQ(StoredText(kOwn, L"DEF_DATASOURCE"), CString(L"<none>"));
    EXPECT_EQ(StoredInt(kOwn, L"DEFAULT_TS_ALERT"), -12345);
}

// Loading applies a different rule to each number: the grid-line intensity is held to 0 to 100
// (250 gives 100, -5 gives 0), the historic-only switch turns any non-zero value into 1, and the
// trailing-stop default is taken as stored, even 4000.
TEST(CompanionSettings, StoredValuesFollowTheirLoadRules) {
    struct Case {
        const wchar_t* name;
        std::int32_t id, stored, loaded;
    } cases[] = {
        {L"GRIDLINEINTENSITYCOMPANION", ids::kGridLineIntensity, 250, 100},
        {L"GRIDLINEINTENSITYCOMPANION", ids::kGridLineIntensity, -5, 0},
        {L"GRIDLINEINTENSITYCOMPANION", ids::kGridLineIntensity, 37, 37},
        {L"TS_HISTONLY", ids::kTrailingStopHistoricOnly, 7, 1},
        {L"TS_HISTONLY", ids::kTrailingStopHistoricOnly, 0, 0},
        {L"DEFAULT_TS_ALERT", ids::kDefaultTrailingStopAlert, 4000, 4000},
    };
    for (const auto& c : cases) {
        StoreInt(kOwn, c.name, c.stored);
        // A new object is needed for each case, since one already started would not notice the
        // value just stored.
        EXPECT_EQ(StartedOptions()->GetLong(c.id), c.loaded) << "id " << c.id << " stored " << c.stored;
    }
    // The same names in the engine's key are not the companion's.
    StoreInt(kOwn, L"DEFAULT_TS_ALERT", 25);
    // The two keys now hold 25 and 60 under one name, so reading from the wrong key would show at
    // once as 60.
    StoreInt(kEngine, L"DEFAULT_TS_ALERT", 60);
    StoreText(kEngine, L"HEADER_CUSTOMTEXT1", L"engine's");
    StoreText(kOwn, L"HEADER_CUSTOMVALUE2", L"Target");
    auto options = StartedOptions();
    EXPECT_EQ(options->GetLong(ids::kDefaultTrailingStopAlert), 25);
    EXPECT_EQ(options->GetString(ids::kHeaderCustomText1), CString());
    EXPECT_EQ(options->GetString(ids::kHeaderCustomValue2), CString(L"Target"));
}

// A set goes through memory and registry together, but only for a changed value. Setting the 25
// already held returns false and leaves the value absent, so a default never gets stored merely by
// being confirmed.
TEST(CompanionSettings, OwnNumbersAreWrittenToTheCompanionsKeyOnly) {
    auto options = StartedOptions();
    EXPECT_FALSE(options->SetLong(ids::kDefaultTrailingStopAlert, 25));
    EXPECT_EQ(StoredInt(kOwn, L"DEFAULT_TS_ALERT"), -12345);
    EXPECT_TRUE(options->SetLong(ids::kDefaultTrailingStopAlert, 30));
    EXPECT_EQ(options->GetLong(ids::kDefaultTrailingStopAlert), 30);
    EXPECT_EQ(StoredInt(kOwn, L"DEFAULT_TS_ALERT"), 30);
    EXPECT_EQ(StoredInt(kEngine, L"DEFAULT_TS_ALERT"), -12345);
    // The new object can know 30 only from the registry, which proves the value outlives the run.
    EXPECT_EQ(StartedOptions()->GetLong(ids::kDefaultTrailingStopAlert), 30);

    // An engine setting is never set from here, whatever its value.
    StoreInt(kEngine, L"ENABLECRASHREPORTING", 1);
    EXPECT_FALSE(options->SetLong(139, 0));
    EXPECT_EQ(options->GetLong(139), 1);
    EXPECT_EQ(StoredInt(kEngine, L"ENABLECRASHREPORTING"), 1);
    // The switch is absent from the engine's key here and must stay so: a refused set may not even
    // create the value.
    EXPECT_FALSE(options->SetLong(219, 0));
    EXPECT_EQ(StoredInt(kEngine, L"ENABLEDAYSOURCE_TIINGO"), -12345);
    EXPECT_FALSE(options->SetLong(5000, 1));
}

// The companion and the engine use the same value names for their default sources. The engine's
// EODHD must therefore neither replace the companion's YAHOO nor come out under the reader's own
// id 167.
TEST(CompanionSettings, OwnTextsAreServedAndStoredTheReadersAreNot) {
    StoreText(kEngine, L"DEF_HIST_DATASOURCE", L"EODHD");
    auto options = StartedOptions();
    // The reader itself serves its default historic source as 167; the companion does not.
    EXPECT_EQ(options->GetString(167), CString());
    EXPECT_EQ(options->GetString(ids::kDefaultHistoricSource), CString(L"YAHOO"));
    EXPECT_FALSE(options->SetString(167, L"FMP"));

    // The text held is already empty, so setting an empty one is no change.
    EXPECT_FALSE(options->SetString(ids::kHeaderCustomText1, L""));
    EXPECT_TRUE(options->SetString(ids::kHeaderCustomText1, L"Sector"));
    EXPECT_FALSE(options->SetString(ids::kHeaderCustomText1, L"Sector"));
    EXPECT_TRUE(options->SetString(ids::kHeaderCustomText1, L"sector"));  // case counts
    EXPECT_EQ(StoredText(kOwn, L"HEADER_CUSTOMTEXT1"), CString(L"sector"));

    // A day source set by the user is held as given until the next start normalises it.
    EXPECT_TRUE(options->SetString(ids::kDefaultSource, L"YAHOO"));
    EXPECT_EQ(options->GetString(ids::kDefaultSource), CString(L"YAHOO"));
    EXPECT_EQ(StoredText(kOwn, L"DEF_DATASOURCE"), CString(L"YAHOO"));
    EXPECT_EQ(StoredText(kEngine, L"DEF_DATASOURCE"), CString(L"<none>"));
    // The same stored YAHOO gives two answers: the running object serves it as set, the next start
    // finds it missing from the day list and serves <UNUSED>.
    EXPECT_EQ(StartedOptions()->GetString(ids::kDefaultSource), CString(L"<UNUSED>"));

    // Every text of the companion round-trips through its own value.
    for (const auto& row : jov::companion::CompanionOptions()) {
        if (!row.isText) continue;
        // Building the text from the value's name makes it differ from every text held so far, so
        // each set must report a change, and a text filed under another row's name would not
        // match.
        const CString text = CString(L"value of ") + row.valueName;
        EXPECT_TRUE(options->SetString(row.id, text)) << "id " << row.id;
        EXPECT_EQ(StoredText(kOwn, row.valueName), text) << "id " << row.id;
    }
}

// The true result means "changed in memory", not "stored". The 3000 characters serve this run, the
// registry keeps the earlier layout untouched rather than a cut-off one, and the next start falls
// back to that layout.
TEST(CompanionSettings, ATooLongLayoutIsUsedButNotStored) {
    StoreText(kOwn, L"View1_Columns", L"X1000,1001");
    auto options = StartedOptions();
    const CString layout(std::wstring(3000, L'7').c_str());
    EXPECT_TRUE(options->SetString(ids::kView1Columns, layout));
    EXPECT_EQ(options->GetString(ids::kView1Columns), layout);
    EXPECT_EQ(StoredText(kOwn, L"View1_Columns"), CString(L"X1000,1001"));
    EXPECT_EQ(StartedOptions()->GetString(ids::kView1Columns), CString(L"X1000,1001"));
}

TEST(CompanionSettings, GridLineIntensityReachesTheGridColours) {
    CGridColorSet colors;
    EXPECT_FALSE(colors.HasGridColors());
    EXPECT_EQ(colors.m_colors, colors.m_alternateColors);
    auto options = StartedOptions();
    // Without a colour set the intensity is still changed and kept; there is just nobody to pass
    // it to.
    EXPECT_TRUE(options->SetLong(ids::kGridLineIntensity, 40));  // no colour set yet
    EXPECT_FALSE(colors.HasGridColors());
    options->SetGridColorSet(&colors);
    // Handing over the set does not copy the intensity held so far. The caller does that once, and
    // from then on each changed intensity is passed on by SetLong, as the 55 below shows.
    colors.SetLineIntensity(options->GetLong(ids::kGridLineIntensity));
    EXPECT_EQ(colors.GetLineIntensity(), 40);
    EXPECT_TRUE(options->SetLong(ids::kGridLineIntensity, 55));
    EXPECT_EQ(colors.GetLineIntensity(), 55);
    EXPECT_EQ(StoredInt(kOwn, L"GRIDLINEINTENSITYCOMPANION"), 55);
    EXPECT_FALSE(options->SetLong(ids::kGridLineIntensity, 55));
    // The options object holds a plain pointer and does not own the set, so the set has to outlive
    // its use there or be taken back like this.
    options->SetGridColorSet(nullptr);
}

// ---- Source lists ------------------------------------------------------------------------

TEST(CompanionSourceLists, EverySwitchOnGivesBothTablesInOrder) {
    // An object that was only constructed already lists <UNUSED>, so entry 0 exists before the
    // lists are built and the offered sources follow it.
    CGlobalOptionsCompanion constructed;
    EXPECT_EQ(Names(constructed.GetRealtimeSourceList()), std::vector<std::string>{"<UNUSED>"});
    EXPECT_EQ(Names(constructed.GetHistoricSourceList()), std::vector<std::string>{"<UNUSED>"});

    auto options = StartedOptions();
    // These references stay bound to the object's own lists, so the counts after the second build
    // below are those of the rebuilt lists.
    const CSourceList& realtime = options->GetRealtimeSourceList();
    const CSourceList& historic = options->GetHistoricSourceList();
    EXPECT_EQ(Names(realtime), (std::vector<std::string>{"<UNUSED>", "IQFEED", "IB", "SCHWAB", "SCHWAB2",
                                                         "TIINGO", "TIINGO2", "EODHD", "EODHD2", "FMP",
                                                         "FMP2", "COINMARKETCAP", "TRADIER", "TRADIER2"}));
    EXPECT_EQ(Names(historic), (std::vector<std::string>{"<UNUSED>",
                                                         "YAHOO",
                                                         "IQFEED",
                                                         "IB",
                                                         "SCHWAB",
                                                         "TIINGO",
                                                         "EODHD",
                                                         "FMP",
                                                         "TRADIER",
                                                         "NORGATE-US",
                                                         "NORGATE-AU",
                                                         "NORGATE-WORLD",
                                                         "NORGATE-USINDEX",
                                                         "NORGATE-AUINDEX",
                                                         "NORGATE-ECONOMIC",
                                                         "NORGATE-FOREX",
                                                         "NORGATE-CONTFUTURES",
                                                         "NORGATE-CASHCOMMODITIES",
                                                         "NORGATE-FUTURES",
                                                         "NORGATE-AUWARRANT",
                                                         "NORGATE-AUETO",
                                                         "NORGATE-CA",
                                                         "NORGATE-CAINDEX",
                                                         "STOCKWATCH",
                                                         "STOCKWATCH-C"}));
    // A few entries whole: label, code, id, flag.
    const CSourceList::Entry& schwab2 = realtime.GetEntry(4);
    // Label and name differ: entry 4 is named SCHWAB2 but labelled Schwab, so lookups have to go
    // by name.
    EXPECT_EQ(schwab2.label, CString(L"Schwab"));
    EXPECT_EQ(schwab2.code, CString(L"s"));
    EXPECT_EQ(schwab2.id, 11);
    EXPECT_EQ(schwab2.flag, 0);
    EXPECT_EQ(realtime.GetEntry(1).flag, 1);
    EXPECT_EQ(realtime.GetSourceCode(L"COINMARKETCAP"), CString(L"1"));
    EXPECT_EQ(historic.GetEntry(0).label, CString(L"<UNUSED> (Historic)"));
    EXPECT_EQ(historic.GetSourceId(L"NORGATE-AUETO"), 1034);
    EXPECT_EQ(historic.GetSourceCode(L"NORGATE-AUETO"), CString(L"x"));
    // One name has a separate id in each list: TIINGO is 1025 for history and 5 as a day source.
    EXPECT_EQ(historic.GetSourceId(L"TIINGO"), 1025);
    // Building again adds nothing twice.
    options->BuildSourceLists();
    EXPECT_EQ(realtime.GetCount(), 14);
    EXPECT_EQ(historic.GetCount(), 25);
}

TEST(CompanionSourceLists, SwitchedOffSourcesAreNotOfferedNorKeptAsDefaults) {
    StoreInt(kEngine, L"ENABLEDAYSOURCE_TIINGO", 0);
    StoreText(kOwn, L"DEF_DATASOURCE", L"TIINGO");
    auto options = StartedOptions();
    EXPECT_FALSE(options->GetRealtimeSourceList().HasSource(L"TIINGO"));
    EXPECT_FALSE(options->GetRealtimeSourceList().HasSource(L"TIINGO2"));
    // One switch removes two entries, TIINGO and TIINGO2, from the 14 of the day list. The history
    // list has its own entry of that name, which this switch leaves alone.
    EXPECT_EQ(options->GetRealtimeSourceList().GetCount(), 12);
    EXPECT_TRUE(options->GetHistoricSourceList().HasSource(L"TIINGO"));
    EXPECT_EQ(options->GetString(ids::kDefaultSource), CString(L"<UNUSED>"));
    EXPECT_EQ(StoredText(kOwn, L"DEF_DATASOURCE"), CString(L"TIINGO"));  // the user's choice stays stored

    // This switch is stored as a text, not a number. It takes out all 14 NORGATE entries, leaving
    // 11 of 25, and a stored default among them falls back to <UNUSED>.
    StoreText(kEngine, L"NDU_DISABLECONNECT", L"1");
    StoreText(kOwn, L"DEF_HIST_DATASOURCE", L"NORGATE-US");
    StoreInt(kEngine, L"ENABLEDAYSOURCE_TIINGO", 1);
    // The lists are fixed once built, so changed switches need a new object. The stored TIINGO was
    // never overwritten by the earlier fallback, and is served again now that its switch is on.
    options = StartedOptions();
    EXPECT_EQ(options->GetHistoricSourceList().GetCount(), 25 - 14);
    EXPECT_FALSE(options->GetHistoricSourceList().HasSource(L"NORGATE-US"));
    EXPECT_EQ(options->GetString(ids::kDefaultHistoricSource), CString(L"<UNUSED>"));
    // A listed default is kept, and its id reaches the counters.
    EXPECT_EQ(options->GetString(ids::kDefaultSource), CString(L"TIINGO"));
    EXPECT_EQ(options->GetSettingsCounters().GetDefaultRealtimeSource(), 5);
}

// Normalising is more than a look into the list. TDA and MSN are replaced by SCHWAB and YAHOO;
// PROPHETX is kept though the day list lacks it; NORGATE-AUETO is dropped though the history list
// has it. Case counts, so eodhd is not taken for EODHD.
TEST(CompanionSourceLists, DefaultSourcesAreNormalised) {
    struct Case {
        const wchar_t* day;
        const wchar_t* historic;
        const wchar_t* dayAfter;
        const wchar_t* historicAfter;
    } cases[] = {
        {L"TDA", L"MSN", L"SCHWAB", L"YAHOO"},
        {L"GOOGLE", L"NORGATE-AUETO", L"<UNUSED>", L"<UNUSED>"},
        {L"PROPHETX", L"STOCKWATCH-C", L"PROPHETX", L"STOCKWATCH-C"},
        {L"eodhd", L"PROFITSCORE", L"<UNUSED>", L"<UNUSED>"},
        {L"TRADIER2", L"NORGATE-FUTURES", L"TRADIER2", L"NORGATE-FUTURES"},
    };
    for (const auto& c : cases) {
        StoreText(kOwn, L"DEF_DATASOURCE", c.day);
        StoreText(kOwn, L"DEF_HIST_DATASOURCE", c.historic);
        auto options = StartedOptions();
        EXPECT_EQ(options->GetString(ids::kDefaultSource), CString(c.dayAfter)) << jov::Utf8FromWide(c.day);
        EXPECT_EQ(options->GetString(ids::kDefaultHistoricSource), CString(c.historicAfter))
            << jov::Utf8FromWide(c.historic);
    }
}

// ---- Reload after a change in the engine -------------------------------------------------

TEST(CompanionSettings, ANewEngineChangeCountReloadsEverySettingWithoutNormalising) {
    StoreText(kOwn, L"DEF_DATASOURCE", L"YAHOO");
    auto options = StartedOptions();
    ASSERT_EQ(options->GetString(ids::kDefaultSource), CString(L"<UNUSED>"));
    EXPECT_FALSE(options->ReloadIfEngineSettingsChanged());  // both counts 0

    // Both keys change behind the running object's back. Nothing of this may show until the
    // general preferences count moves.
    StoreInt(kEngine, L"USEALTERNATEFONT", 1);
    StoreText(kOwn, L"View2_Widths", L"1000;80");
    // Stored history and source data move the other two change counts: nothing to read again.
    options->GetSettingsCounters().AddHistoricalDataChange();
    options->GetSettingsCounters().AddSettingsChange();
    EXPECT_FALSE(options->ReloadIfEngineSettingsChanged());
    EXPECT_EQ(options->GetLong(69), 0);

    options->GetSettingsCounters().AddGeneralPreferencesChange();
    // The count went from 0 to 1, which differs from the one remembered. The reload covers both
    // keys, the font switch from the engine's and the widths from the companion's.
    EXPECT_TRUE(options->ReloadIfEngineSettingsChanged());
    EXPECT_EQ(options->GetLong(69), 1);
    EXPECT_EQ(options->GetString(ids::kView2Widths), CString(L"1000;80"));
    // The reload brings back the stored text as it is, so the day source that start-up had turned
    // into <UNUSED> reads YAHOO again, while the lists keep their 14 entries.
    EXPECT_EQ(options->GetString(ids::kDefaultSource), CString(L"YAHOO"));
    EXPECT_EQ(options->GetRealtimeSourceList().GetCount(), 14);

    StoreInt(kEngine, L"USEALTERNATEFONT", 0);
    // The reload remembered count 1, so the font switch just stored as 0 goes unseen and 1 is
    // still served.
    EXPECT_FALSE(options->ReloadIfEngineSettingsChanged());  // the same count: nothing read
    EXPECT_EQ(options->GetLong(69), 1);
}

TEST(CompanionSettings, ReadsWhileTheDataThreadReloadsSeeWholeValues) {
    // Long texts, so that each replacement frees the memory of the one before.
    const CString first(std::wstring(300, L'a').c_str());
    const CString second(std::wstring(500, L'b').c_str());
    StoreText(kOwn, L"View1_Columns", first);
    auto options = StartedOptions();
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done.load()) {
            const CString layout = options->GetString(ids::kView1Columns);
            // Either text is right at any moment; a mixture or another length is not. Text and
            // number are judged separately because they are replaced one after the other, so a new
            // layout may be seen with an old alert value.
            if (layout != first && layout != second) ++torn;
            const std::int32_t alert = options->GetLong(ids::kDefaultTrailingStopAlert);
            if (alert != 25 && alert != 40) ++torn;
        }
    });
    for (int pass = 0; pass < 100; ++pass) {
        // Even passes store the 500 b's and 40, odd ones the 300 a's and 25. The object starts
        // with the a's and the default 25, so every pass, the first included, replaces both
        // values.
        StoreText(kOwn, L"View1_Columns", pass % 2 ? first : second);
        StoreInt(kOwn, L"DEFAULT_TS_ALERT", pass % 2 ? 25 : 40);
        // Without a new count the call below would return false and replace nothing.
        options->GetSettingsCounters().AddGeneralPreferencesChange();
        ASSERT_TRUE(options->ReloadIfEngineSettingsChanged());
    }
    // The flag must be set before the join, as the reader loops until it sees it. The count of
    // torn values is final only after the join.
    done.store(true);
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

}  // namespace
