#include "addin/formula_registry.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "addin/formula_table.h"
#include "common/catalogue/field_catalog.h"
#include "common/catalogue/field_ids.h"
#include "common/name_index/field_name_index.h"

namespace {

// The help pages the function wizard links to; a record's help topic is a page, "!" and a
// help context number.
constexpr const char* kGeneralPage = "https://help.example.com/jov/general.htm";
constexpr const char* kAaiiPage = "https://help.example.com/jov/aaii.htm";
constexpr const char* kDayPage = "https://help.example.com/jov/day.htm";
constexpr const char* kHistoricPage = "https://help.example.com/jov/historic.htm";
constexpr const char* kIntradayPage = "https://help.example.com/jov/intraday.htm";

constexpr const char* kGenericHelp[FormulaRegistry::kHelpTextCount] = {
    "Enter the Symbol.",
    "Enter the period reference (either -x trading period reference or actual date).",
    "Enter the time Sequence reference, -1 being the last partial bar, or prior tick, depending on jov "
    "preference "
    "settings. (maximum -1000)",
    "0 = close, 1 = open, 2 = low, 3 = high, 4 = typical price, 5 = weighted price, 6 = Rate of return (% "
    "change), "
    "7 = Range, 8 = True Range, 9 = ATR%, 10 = CLOP, ... (for more see help or website)",
    "Enter the number of periods used for the basis of the calculation.",
    "Enter the Source or leave blank to use the default.",
    "Enter optional parameter depending on Function",
    "Enter the Start period  for the range of dates (either -x trading period reference or actual date).",
    "Enter the End period  for the range of dates (either -x trading period reference or actual date). If "
    "not "
    "provided will default to -1 (last close)",
    "Enter the date reference (either -x date reference or actual date).",
    "Enter the time reference, as time 930 = 9:30 or -x",
    "Enter the intraday interval (minutes), default = 1minute bars",
    "0 = RTH, 1 = include pre/post market, 2 = RTH with gaps, 3 = include pre/post market with gaps",
    "Enter the Start date  for the range (either -x trading period reference or actual date).",
    "Enter the End date  for the range (either -x trading period reference or actual date).",
    "Enter the Start time  for the range (either -x or actual time).",
    "Enter the End time  for the range (either -x or actual time).",
    "Enter the Account.",
    "Enter the Reference from total.",
};

// Texts of the indicator parameter layouts.
constexpr const char* kAverageTypeHelp =
    "0 = SMA, 1 = EMA, 2 = DEMA, 3 = TEMA, 4 = TrEMA, 5 = Wilder, 6 = Weighted, 7 = Volume Weighted, 8 = "
    "Hull";
constexpr const char* kTwentyPeriodHelp =
    "Enter the number of periods used for the basis of the calculation. (often 20).";
constexpr const char* kDeviationMultiplierHelp =
    "Enter the Standard Deviation Multiplier for the outer bands as an integer (often 2) [note to use a "
    "fraction "
    "such as 2.1, enter 21, for 1.9 enter 19, 2 can be entered either as 2 or 20].";
constexpr const char* kMiddleLineHelp =
    "Enter the number of periods used for the basis of the middle line calculation. (often 20).";
constexpr const char* kTenPeriodAtrHelp =
    "Enter the number of periods used for the outer lines ATR calculation. (often 10).";
constexpr const char* kOuterMultiplierHelp =
    "Enter the outer line Multiplier (often 2) [note to use a fraction such as 2.5, enter 25, 2 can be "
    "entered "
    "either as 2 or 20].";
constexpr const char* kStreakHelp = "Enter the number of periods to calculate the Streak (often 2)";
constexpr const char* kPercentRankHelp =
    "Enter the number of periods to calculate the percent rank (often 100)";
constexpr const char* kFirstEmaHelp = "Enter the number of periods for the first EMA (often 12).";
constexpr const char* kSecondEmaHelp = "Enter the number of periods for the second EMA (often 26).";

// Texts of the quote, historic and AAII layouts.
constexpr const char* kOptionPriceHelp =
    "-x for prior values, +x for +-trend (1000 for full), -100x) for values as +-tive.";
constexpr const char* kAaiiFieldHelp =
    "Enter the Field name corresponding to the AAII SIP data item (see aaiiDemo.xls).";
constexpr const char* kAaiiPeriodHelp =
    "Enter the period if required. (used only by fields ending with Q_X and Y_X) to return the specific "
    "quarter or "
    "year.";
constexpr const char* kAaiiDatabaseHelp =
    "Enter the database reference number. Will default to 0, but may also be 1 to 4 to reference data from "
    "alternate SIP installations as specified in jov preferences.";
constexpr const char* kConstituentsHelp = "0 for current constituents, or 1 for all constituents over time";

// One record to append: everything but the sources and the description, which a row's members
// share.
struct Member {
    std::string name;
    std::int32_t id = 0;
    int argumentCount = 0;
    std::string letters;
    std::string argumentText;
    const char* category = "";
    const char* page = kGeneralPage;
    int context = 0;
    std::vector<std::string> helps;
};

void CopyText(char* destination, std::size_t size, const char* source) {
    std::snprintf(destination, size, "%s", source ? source : "");
}

bool HasLetter(const char* letters, char letter) {
    return letters && std::strchr(letters, letter) != nullptr;
}

bool InRange(std::int32_t id, std::int32_t first, std::int32_t last) { return id >= first && id <= last; }

// jovh... -> jovhi..., jovrh... -> jovrhi..., jovxh... -> jovxi...
std::string IntradayName(const std::string& name) {
    if (name.rfind("jovrh", 0) == 0) return "jovrhi" + name.substr(5);
    if (name.rfind("jovxh", 0) == 0) return "jovxi" + name.substr(5);
    if (name.rfind("jovh", 0) == 0) return "jovhi" + name.substr(4);
    return name;
}

std::string PeriodName(const std::string& name, const char* letters) {
    char out[48];
    MakePeriodName(name.c_str(), letters, out, sizeof out);
    return out;
}

void Append(FormulaList& list, const Member& m, const char* sources, const char* description) {
    auto record = std::make_unique<CjovExcelFormula>();
    BuildFormulaRecord(record.get(), m.name.c_str(), m.id, m.argumentCount, sources, m.letters.c_str(),
                       m.argumentText.c_str(), m.category, description);
    std::snprintf(record->helpTopic, sizeof record->helpTopic, "%s!%d", m.page, m.context);
    for (std::size_t i = 0; i < m.helps.size() && i < CjovExcelFormula::kMaxArguments; ++i)
        CopyText(record->argumentHelp[i], sizeof record->argumentHelp[i], m.helps[i].c_str());
    list.push_back(std::move(record));
}

// The parameter names and helps (before the source help) of an indicator layout.
struct IndicatorLayout {
    std::string names;
    std::vector<std::string> helps;
};

IndicatorLayout IndicatorParameters(int argumentCount, int kind, const char* periods) {
    auto often = [periods](const char* tail) { return std::string(periods) + tail; };
    auto is = [kind](std::initializer_list<int> kinds) {
        for (int k : kinds)
            if (k == kind) return true;
        return false;
    };
    const std::string priceType = kGenericHelp[FormulaRegistry::kPriceTypeHelp];
    switch (argumentCount) {
        case 4:
            if (is({1, 10, 13, 30, 34, 44})) return {"No of Periods, Source", {often(" (often 14).")}};
            if (is({8, 49})) return {"No of Periods, Source", {often(" (often 20).")}};
            if (is({20})) return {"No of Periods, Source", {often(" (often 13).")}};
            if (is({25, 39})) return {"Type, Source", {priceType}};
            return {"No of Periods, Source", {periods}};
        case 5:
            if (is({9, 15, 22, 26, 32, 41, 47})) return {"No of Periods, Type, Source", {periods, priceType}};
            if (is({17})) return {"No of Periods, Type, Source", {often(" (often 10)."), priceType}};
            if (is({19}))
                return {"Acceleration Factor, Maximum Step, Source",
                        {"Enter the Acceleration Factor as an integer% (i.e. usually 2 for 2% (.02)).",
                         "Enter Maximum Step as an integer% (i.e. usually 20 for 20% (.2))."}};
            if (is({21}))
                return {"EMA Periods, Trigger Periods, Source",
                        {"Enter the number of periods for the EMAs",
                         "Enter the number of periods for the Trigger"}};
            if (is({27}))
                return {"No of  Periods, Target RSI, Source",
                        {periods,
                         "Enter the Target RSI, The target should be entered as an integer. e.g. 60. If you "
                         "would "
                         "like to enter 60.5 use 605, or for 2 decimals (60.55) enter 6055."}};
            if (is({50})) return {"No of Periods, Ave Type, Source", {periods, kAverageTypeHelp}};
            break;
        case 6:
            if (is({7}))
                return {"EMA Periods 1, EMA Periods 2, Trigger Periods, Source",
                        {kFirstEmaHelp, kSecondEmaHelp,
                         "Enter the number of periods for the Trigger (often a 9 day EMA of the MACD)."}};
            if (is({11}))
                return {
                    "Period for first LSMA, Period for last LSMA, Type, Source",
                    {"Enter the number of periods for the first LSMA. Results will be calculated on all "
                     "LSMAs "
                     "between first and last.",
                     "Enter the number of periods for the last LSMA. Results will be calculated on all LSMAs "
                     "between first and last.",
                     priceType}};
            if (is({12}))
                return {
                    "No. of Period for %K, No. of Period for %D and %K Full (Y), No. of Period for Full %D "
                    "(Z), "
                    "Source",
                    {"Enter the number of periods to calculate the %K (often 14)",
                     "Enter the number of periods to calculate the %D (Y period SMA of %K, often 3), also "
                     "for "
                     "Slow%D, and Full%K.",
                     "Enter the number of periods to calculate the Full %D (Z period SMA of Full %K, often "
                     "3)."}};
            if (is({14}))
                return {"No. of Period, Standard Deviation Multiplier, Type, Source",
                        {kTwentyPeriodHelp, kDeviationMultiplierHelp, priceType}};
            if (is({18}))
                return {"EMA Periods 1, EMA Periods 2, Trigger Periods, Source",
                        {kFirstEmaHelp, kSecondEmaHelp,
                         "Enter the number of periods for the Trigger (often a 9 day EMA of the PPO)."}};
            if (is({23}))
                return {"No. Of Periods, Scale Factor, Type, Source",
                        {periods, "Enter the scale factor ( e.g. annual 252, monthly 21, weekly 5 etc.)",
                         priceType}};
            if (is({24}))
                return {"No. of Periods for RSI, No. of Period for Streak, No. of Period for %Rank, Source",
                        {"Enter the number of periods used for the basis of the calculation. (often 3).",
                         kStreakHelp, kPercentRankHelp}};
            if (is({35}))
                return {"EMA Periods, EMA2 Periods, Signal Periods, Source",
                        {"Enter the number of periods for the 1st EMA (often 25)",
                         "Enter the number of periods for the 2nd EMA (often 13)",
                         "Enter the number of periods for the Signal EMA (often 7)"}};
            if (is({40}))
                return {
                    "ATR Periods, Multiplier, ATR Type, Source",
                    {kTenPeriodAtrHelp,
                     "Enter the Multiplier (often 2) [note to use a fraction such as 2.5, enter 25, 2 can be "
                     "entered either as 2 or 20].",
                     "ATR calculation method 0 = Wilder smoothing, 1 = SMA, 2 = EMA"}};
            if (is({42, 52}))
                return {"No of Periods, Average Type, Type, Source",
                        {often(" (often 14)."), kAverageTypeHelp, priceType}};
            break;
        case 7:
            if (is({28}))
                return {
                    "No. of Periods for RSI, No. of Period for Streak, No. of Period for %Rank, Target CRSI, "
                    "Source",
                    {"Enter the number of periods to calculate RSI (often 3).", kStreakHelp, kPercentRankHelp,
                     "Enter the Target Connors RSI, The target should be entered as an integer. e.g. 60. If "
                     "you "
                     "would like to enter 60.5 use 605, or for 2 decimals (60.55) enter 6055."}};
            if (is({29}))
                return {"No. of Period, ATR Periods, Multiplier, EMA 0 or SMA 1, Source",
                        {kMiddleLineHelp, kTenPeriodAtrHelp, kOuterMultiplierHelp,
                         "Enter 0 to have the middle line calculation based on an EMA (Exponential Moving "
                         "Average) "
                         "or 1 for SMA (Simple Moving Average) (often 0 (EMA))."}};
            if (is({37}))
                return {
                    "No. of Period for Average,No. of Period for Slope, Type of Average, Type of Data, "
                    "Source",
                    {"Enter the number of periods for the Average",
                     "Enter the number of periods for the Slope", kAverageTypeHelp, priceType}};
            if (is({48}))
                return {"RSI Change Periods, RSI Momentum, Fast Periods, Slow Periods, Source",
                        {"Enter the number of periods for the RSI Change (often 9).",
                         "Enter the number of periods for the RSI Momentum (often 3).",
                         "Enter the number of periods for the Fast SMA (often 13).",
                         "Enter the number of periods for the Slow SMA (often 33)."}};
            if (is({51}))
                return {"No. of Period, Coefficient, Ave / Slope Periods, Average Type, Source",
                        {"Enter the number of periods used for the basis of the calculation. (often 22).",
                         "Enter the Coefficient for the Cutoff multiplied by 10 (often 1, i.e. 0.1) [if not "
                         "provided "
                         "1 (.01) will be used].",
                         "Enter the number of periods for the returned FVE Average and slope.",
                         kAverageTypeHelp}};
            break;
        case 8:
            if (is({43}))
                return {"Average Periods 1, Average Periods 2, Trigger Periods, Average Type, Type, Source",
                        {"Enter the number of periods for the first Average (often 12).",
                         "Enter the number of periods for the second Average (often 26).",
                         "Enter the number of periods for the Trigger (often a 9 day Average of the MACD).",
                         kAverageTypeHelp, priceType}};
            if (is({45}))
                return {
                    "No. of Period, Standard Deviation Multiplier, Standard Deviation Calculation Method, "
                    "Average Type, Type, Source",
                    {kTwentyPeriodHelp, kDeviationMultiplierHelp,
                     "Choose standard deviation calculation method, 0 = population (stdev.p), 1 = series "
                     "(stdev.s), any invalid  value will default to population (0).",
                     kAverageTypeHelp, priceType}};
            if (is({46}))
                return {
                    "No. of Period, ATR Periods, Multiplier, Average Type, Type, Source",
                    {kMiddleLineHelp, kTenPeriodAtrHelp, kOuterMultiplierHelp, kAverageTypeHelp, priceType}};
            break;
        default:
            break;
    }
    // The table uses no other combination; a record without parameters fails the type check.
    return {};
}

const char* IndicatorLetters(int argumentCount) {
    switch (argumentCount) {
        case 4:
            return "BBC#";
        case 5:
            return "BBBC#";
        case 6:
            return "BBBBC#";
        case 7:
            return "BBBBBC#";
        case 8:
            return "BBBBBBC#";
        default:
            return "";
    }
}

}  // namespace

void MakePeriodName(const char* name, const char* letters, char* out, int outSize) {
    std::string n = name ? name : "";
    std::string l = letters ? letters : "";
    std::string result = n;
    if (n.rfind("jovxh", 0) == 0) {
        if (l == "i")
            result = "jovxi" + n.substr(5);
        else if (l == "H")
            result = "jovxhi" + n.substr(5);
        else
            result = "jovxh" + l + n.substr(5);
    } else if (n.rfind("jovrh", 0) == 0) {
        result = "jovrh" + l + n.substr(5);
    } else if (n.rfind("jovh", 0) == 0) {
        result = "jovh" + l + n.substr(4);
    }
    std::snprintf(out, static_cast<std::size_t>(outSize), "%s", result.c_str());
}

CjovExcelFormula* BuildFormulaRecord(CjovExcelFormula* record, const char* functionText, std::int32_t id,
                                     int argumentCount, const char* sources, const char* argumentLetters,
                                     const char* argumentText, const char* category,
                                     const char* description) {
    for (auto& help : record->argumentHelp) help[0] = '\0';
    record->helpTopic[0] = '\0';
    record->sources[0] = '\0';
    record->registerId = 0.0;
    record->id = id;
    record->argumentCount = argumentCount;
    CopyText(record->functionText, sizeof record->functionText, functionText);
    CopyText(record->sources, sizeof record->sources, sources);

    // The first argument of a formula is a text (symbol, account, source or field name), except
    // for the few ids whose prefix carries none.
    const char* prefix = "RC";
    const char* prefix12 = "UC";
    if (id == 400008 || id == 1000000 || id == 1000006) {
        prefix = "R";
        prefix12 = "U";
    } else if (InRange(id, 400009, 400011)) {
        prefix = "RB";
        prefix12 = "UB";
    }
    std::string letters = argumentLetters ? argumentLetters : "";
    std::string letters12 = letters;
    for (char& c : letters12)
        if (c == 'R') c = 'U';
    CopyText(record->typeText, sizeof record->typeText, (prefix + letters).c_str());
    CopyText(record->typeText12, sizeof record->typeText12, (prefix12 + letters12).c_str());

    CopyText(record->argumentText, sizeof record->argumentText, argumentText);
    CopyText(record->category, sizeof record->category, category);
    std::string text = description ? description : "";
    std::snprintf(record->helpTopic, sizeof record->helpTopic, "%s!0", kGeneralPage);

    if (sources && *sources) {
        text += "\nSupported Sources: ";
        if (HasLetter(sources, 'A')) {
            text += " All";
        } else if (HasLetter(sources, 'S')) {
            text += "AAII Stock Investor Pro";
        } else {
            static constexpr struct {
                char letter;
                const char* name;
            } kNames[] = {{'Y', " Yahoo"},         {'Q', " IQFeed"}, {'I', " IB"},  {'T', " Schwab"},
                          {'1', " CoinMarketCap"}, {'6', " EODHD"},  {'9', " FMP"}, {'N', " Norgate"},
                          {'O', " Tiingo"},        {'R', " Tradier"}};
            for (const auto& source : kNames)
                if (HasLetter(sources, source.letter)) text += source.name;
        }
    }
    CopyText(record->description, sizeof record->description, text.c_str());
    CopyText(record->procedure, sizeof record->procedure, functionText);
    std::string procedure12 = std::string("X12") + (functionText ? functionText : "");
    CopyText(record->procedure12, sizeof record->procedure12, procedure12.c_str());
    record->macroType = 1;
    return record;
}

FormulaRegistry::FormulaRegistry() {
    for (int i = 0; i < kHelpTextCount; ++i) helpTexts_[i] = kGenericHelp[i];
    catalogue_ = std::make_unique<CFieldCatalog>();
    BuildFieldNameIndex(*catalogue_);
    RunFormulaTable(*this);
}

FormulaRegistry::~FormulaRegistry() {
    for (FormulaList* list :
         {&generalList, &historicList, &indicatorList, &intradayList, &rangeList, &markedList, &positionList})
        list->clear();
    catalogue_.reset();
}

void FormulaRegistry::AddAaiiFormula(const char* functionText, std::int32_t id, int argumentCount,
                                     const char* description) {
    Member m{functionText, id, argumentCount, "", "", "JOV", kAaiiPage, 0, {}};
    if (argumentCount == 2) {
        m.letters = "B#";
        m.argumentText = "Field, Period";
        m.helps = {kAaiiFieldHelp, kAaiiPeriodHelp};
    } else {
        m.letters = "CBB#";
        m.argumentText = "Symbol, Field, Period, Database";
        m.helps = {Help(kSymbolHelp), kAaiiFieldHelp, kAaiiPeriodHelp, kAaiiDatabaseHelp};
    }
    Append(generalList, m, "S", description);
}

void FormulaRegistry::AddWrapperFormula(const char* functionText, std::int32_t id, const char* description) {
    Member m{functionText,
             id,
             12,
             "CCRRRRBBBBB#",
             "Fx,Symbol,Source,Value 1,Value 2,Value 3,Value 4,Value 5,Value 6,Value 7,Value 8,Value 9",
             "JOV",
             kGeneralPage,
             0,
             {"Enter Function Name.", Help(kSymbolHelp), Help(kSourceHelp)}};
    for (int i = 0; i < 9; ++i) m.helps.push_back(Help(kOptionalParameterHelp));
    Append(generalList, m, "A", description);
}

void FormulaRegistry::AddQuoteFormula(const char* functionText, std::int32_t id, int argumentCount,
                                      const char* sources, const char* description) {
    Member m{functionText, id, argumentCount, "", "", "JOV", kDayPage, 0, {}};
    switch (argumentCount) {
        case 1:
            m.letters = "#";
            m.argumentText = "Source";
            if (id == 1000000) {
                m.letters = "B#";
                m.argumentText = "Type";
            } else if (id == 1000006) {
                m.letters = "C#";
                m.argumentText = "String";
            }
            break;
        case 2:
            m.letters = "C#";
            m.argumentText = "Symbol,Source";
            break;
        case 3:
            m.letters = "BC#";
            m.argumentText = "Symbol,Sequence,Source";
            break;
        default:
            break;
    }
    if (InRange(id, 371, 373)) {
        m.letters = "BC#";
        m.argumentText = "Symbol,Option,Source";
    } else if (InRange(id, 374, 376)) {
        m.letters = "BBC#";
        m.argumentText = "Symbol,Option,Criteria,Source";
    } else if (id == 1000002) {
        m.letters = "CC#";
        m.argumentText = "Symbol,From Source,To Source";
    } else if (id == 1000003 || id == 1000004) {
        m.letters = "BBC#";
        m.argumentText = "Symbol,Date,Price,Source";
    } else if (id == 1000005) {
        m.letters = "BB#";
        m.argumentText = "Symbol,Value,Format";
    } else if (id == 1000007) {
        m.letters = "CR#";
        m.argumentText = "Symbol,Source,Array";
    } else if (id == 1000008) {
        m.letters = "CCB#";
        m.argumentText = "Sheet,Chart,Item,Value";
    }

    const std::string symbol = Help(kSymbolHelp), source = Help(kSourceHelp);
    switch (argumentCount) {
        case 1:
            m.helps = {id == 1000000   ? "For testing only."
                       : id == 1000006 ? "Enter the string to reverse."
                                       : source};
            break;
        case 2:
            m.helps = {symbol, source};
            break;
        case 3:
            if (InRange(id, 371, 373))
                m.helps = {symbol, kOptionPriceHelp, source};
            else if (id == 1000002)
                m.helps = {"Enter the option symbol to convert from.", "Enter the source to convert from.",
                           "Enter the source to convert to."};
            else if (id == 1000005)
                m.helps = {"Enter the option symbol to convert from.", "Enter the Value.",
                           "Enter the Formatting."};
            else if (id == 1000007)
                m.helps = {symbol, "", "Enter the Array of formulae to return."};
            else
                m.helps = {symbol,
                           "Enter the Sequence reference, -1 to -5 with -1 being the most recent close.",
                           source};
            break;
        case 4:
            if (id == 1000003 || id == 1000004)
                m.helps = {"Enter the root symbol.", "Enter the date.", "Enter the strike price.", source};
            else if (id == 1000008)
                m.helps = {"Sheet reference( or empty for current).",
                           "Chart reference (or empty for first found)",
                           "Item to change, see references for values", "Value"};
            else if (InRange(id, 374, 376))
                m.helps = {symbol, kOptionPriceHelp,
                           "only if difference greater than amount (1/10th of a cent) i.e. 1 = 0.001, 20 = "
                           "0.02 etc.",
                           source};
            else
                m.helps = {symbol};
            break;
        default:
            m.helps = {symbol};
            break;
    }
    Append(generalList, m, sources, description);
}

void FormulaRegistry::AddIntradayFormula(const char* functionText, std::int32_t id, int argumentCount,
                                         const char* sources, const char* description) {
    Member m{functionText, id, argumentCount, "", "", "JOV Intraday", kIntradayPage, 0, {}};
    if (argumentCount == 2) {
        m.letters = "C#";
        m.argumentText = "Symbol,Source";
        m.helps = {Help(kSymbolHelp), Help(kSourceHelp)};
    } else if (argumentCount == 3) {
        m.letters = "BC#";
        m.argumentText = "Symbol,Sequence,Source";
        m.helps = {Help(kSymbolHelp), Help(kTimeSequenceHelp), Help(kSourceHelp)};
    } else if (argumentCount == 6) {
        m.letters = "BBBBC#";
        m.argumentText = "Symbol,Date,Time,Interval,Option,Source";
        m.helps = {Help(kSymbolHelp),   Help(kDateReferenceHelp), Help(kTimeReferenceHelp),
                   Help(kIntervalHelp), Help(kTradingHoursHelp),  Help(kSourceHelp)};
        m.category = "JOV Historic (Intraday)";
    }
    Append(intradayList, m, sources, description);
}

void FormulaRegistry::AddPositionFormula(const char* functionText, std::int32_t id, int argumentCount,
                                         const char* sources, const char* description) {
    Member m{functionText, id, argumentCount, "", "", "JOV2 Portfolio", kDayPage, 0, {}};
    bool byTotal = InRange(id, 400009, 400011);
    switch (argumentCount) {
        case 0:
            m.letters = "#";
            break;
        case 1:
            m.letters = "#";
            m.argumentText = "Source";
            m.helps = {byTotal ? Help(kReferenceFromTotalHelp) : Help(kSourceHelp)};
            break;
        case 2:
            m.letters = "C#";
            m.argumentText = "Account,Source";
            m.helps = {Help(kAccountHelp), Help(kSourceHelp)};
            break;
        case 3:
            m.letters = "CC#";
            m.argumentText = "Account,Symbol,Source";
            m.helps = {Help(kAccountHelp), Help(kSymbolHelp), Help(kSourceHelp)};
            break;
        default:
            break;
    }
    if (byTotal) {
        m.letters = "#";
        m.argumentText = "Reference By Total";
    }
    Append(positionList, m, sources, description);
}

void FormulaRegistry::AddHistoricFormula(const char* functionText, std::int32_t id, const char* periodLetters,
                                         int argumentCount, const char* sources, const char* description) {
    Member m{functionText, id, argumentCount, "", "", "JOV Historic (Daily)", kHistoricPage, 0, {}};
    const std::string symbol = Help(kSymbolHelp), source = Help(kSourceHelp);
    auto constituentsById = [id] { return InRange(id, 10145, 10147) || InRange(id, 10149, 10151); };
    auto isOptionContract = [id] {
        if (InRange(id, 70025, 70048)) return true;
        for (std::int32_t o : {70073, 70080, 70082, 70084, 70086, 70088, 70090, 70092, 70093})
            if (o == id) return true;
        return false;
    };
    switch (argumentCount) {
        case 1:
            m.letters = "#";
            m.argumentText = "Source";
            m.helps = {source};
            break;
        case 2:
            m.letters = "C#";
            m.argumentText = "Symbol,Source";
            m.helps = {symbol, source};
            break;
        case 3:
            if (id == kFieldNorgateText) {
                m.letters = "CC#";
                m.argumentText = "Symbol,Field, Source";
                m.helps = {symbol, "Field Reference", source};
            } else if (id == 10140 || id == 10148) {
                m.letters = "BC#";
                m.argumentText = "Symbol,0 Current / 1 Any Time, Source";
                m.helps = {symbol, kConstituentsHelp, source};
            } else {
                m.letters = "BC#";
                m.argumentText = "Symbol,Period Reference, Source";
                m.helps = {symbol, Help(kPeriodReferenceHelp), source};
            }
            break;
        case 4:
            if (constituentsById()) {
                m.letters = "BBC#";
                m.argumentText = "Symbol, Reference, 0 Current / 1 Any Time, Source";
                m.helps = {symbol, "1 for first symbol (alphabetic order), 2 for next...", kConstituentsHelp,
                           source};
            } else if (id == kFieldIsMemberOfIndex) {
                m.letters = "CBC#";
                m.argumentText = "Symbol, Index Symbol, 0 Current / 1 Any Time, Source";
                m.helps = {symbol, "Index Symbol", kConstituentsHelp, source};
            } else if (id == kFieldIsMemberOfIndexOnDate) {
                m.letters = "CBC#";
                m.argumentText = "Symbol, Index Symbol, Date, Source";
                m.helps = {symbol, "Index Symbol", Help(kPeriodReferenceHelp), source};
            } else if (InRange(id, 70070, 70072)) {
                m.letters = "BBC#";
                m.argumentText = "Symbol, Reference, Price Reference, Source";
                m.helps = {symbol, " Expiry Date Reference", "Price Reference in cents 100.50 = 10050",
                           source};
            }
            break;
        case 5:
            if (constituentsById()) {
                m.letters = "BBBC#";
                m.argumentText = "Symbol, Reference, Date, Sort Order, Source";
                m.helps = {
                    symbol, "1 for first symbol (sorted order), 2 for next...",
                    "0 for current constituents, or date for historic constituents",
                    "0 for alphabetic order, 1 / 2 date added ascending / descending, 3 / 4 date removed asc "
                    "/ desc",
                    source};
            } else if (isOptionContract()) {
                m.letters = "BBBC#";
                m.argumentText = "Symbol, Exp Date, Strike, Call (0) Put(1), Source";
                m.helps = {symbol, "Expiry Date", "Strike", "0 for Call, 1 for Put", source};
            }
            break;
        default:
            break;
    }
    FormulaList& list = HasLetter(periodLetters, 'X') ? markedList : historicList;
    std::string name = functionText;
    if (HasLetter(periodLetters, 'D')) Append(list, m, sources, description);
    if (HasLetter(periodLetters, 'W')) {
        Member w = m;
        w.name = PeriodName(name, "w");
        w.id = id + 10000;
        w.category = "JOV Historic (Weekly)";
        Append(list, w, sources, description);
    }
    if (HasLetter(periodLetters, 'M')) {
        Member mo = m;
        mo.name = PeriodName(name, "m");
        mo.id = id + 20000;
        mo.category = "JOV Historic (Monthly)";
        Append(list, mo, sources, description);
    }
}

void FormulaRegistry::AddRangeFormula(const char* functionText, std::int32_t id, std::int32_t intradayId,
                                      const char* periodLetters, int argumentCount, const char* sources,
                                      const char* description) {
    std::string letters, trailingNames;
    std::vector<std::string> trailingHelps;
    if (argumentCount == 4) {
        letters = "BBC#";
        trailingNames = "Source";
        trailingHelps = {Help(kSourceHelp)};
    } else if (argumentCount == 5) {
        letters = "BBBC#";
        trailingNames = "Type, Source";
        trailingHelps = {Help(kPriceTypeHelp), Help(kSourceHelp)};
    }
    Member m{functionText,
             id,
             argumentCount,
             letters,
             "Symbol,Start Period, End Period, " + trailingNames,
             "JOV Historic Range (Daily)",
             kHistoricPage,
             2,
             {Help(kSymbolHelp), Help(kStartPeriodHelp), Help(kEndPeriodHelp)}};
    m.helps.insert(m.helps.end(), trailingHelps.begin(), trailingHelps.end());
    std::string name = functionText;
    if (HasLetter(periodLetters, 'D')) Append(rangeList, m, sources, description);
    if (HasLetter(periodLetters, 'W')) {
        Member w = m;
        w.name = PeriodName(name, "w");
        w.id = id + 10000;
        w.category = "JOV Historic Range (Weekly)";
        Append(rangeList, w, sources, description);
    }
    if (HasLetter(periodLetters, 'M')) {
        Member mo = m;
        mo.name = PeriodName(name, "m");
        mo.id = id + 20000;
        mo.category = "JOV Historic Range (Monthly)";
        Append(rangeList, mo, sources, description);
    }
    if (HasLetter(periodLetters, 'H')) {
        Member h{IntradayName(name),
                 intradayId,
                 argumentCount + 4,
                 "BBBB" + letters,
                 "Symbol, Start Date, Start Time, End Date, End Time, Interval, Option, " + trailingNames,
                 "JOV Historic Range (Intraday)",
                 kIntradayPage,
                 2,
                 {Help(kSymbolHelp), Help(kStartDateHelp), Help(kStartTimeHelp), Help(kEndDateHelp),
                  Help(kEndTimeHelp), Help(kIntervalHelp), Help(kTradingHoursHelp)}};
        h.helps.insert(h.helps.end(), trailingHelps.begin(), trailingHelps.end());
        Append(rangeList, h, sources, description);
    }
}

void FormulaRegistry::AddIndicatorFormula(const char* functionText, std::int32_t id, std::int32_t intradayId,
                                          std::int32_t historicIntradayId, const char* periodLetters,
                                          int argumentCount, const char* sources, int indicatorKind,
                                          const char* description) {
    IndicatorLayout layout = IndicatorParameters(argumentCount, indicatorKind, Help(kPeriodsHelp));
    std::vector<std::string> parameterHelps = layout.helps;
    parameterHelps.push_back(Help(kSourceHelp));
    std::string letters = IndicatorLetters(argumentCount);

    Member m{functionText,
             id,
             argumentCount,
             letters,
             "Symbol, Period Reference, " + layout.names,
             "JOV X Historic (Daily)",
             kHistoricPage,
             0,
             {Help(kSymbolHelp), Help(kPeriodReferenceHelp)}};
    m.helps.insert(m.helps.end(), parameterHelps.begin(), parameterHelps.end());
    FormulaList& list = HasLetter(periodLetters, 'X') ? markedList : indicatorList;
    std::string name = functionText;
    if (HasLetter(periodLetters, 'D')) Append(list, m, sources, description);
    if (HasLetter(periodLetters, 'W')) {
        Member w = m;
        w.name = PeriodName(name, "w");
        w.id = id + 10000;
        w.category = "JOV X Historic (Weekly)";
        Append(list, w, sources, description);
    }
    if (HasLetter(periodLetters, 'M')) {
        Member mo = m;
        mo.name = PeriodName(name, "m");
        mo.id = id + 20000;
        mo.category = "JOV X Historic (Monthly)";
        Append(list, mo, sources, description);
    }
    if (HasLetter(periodLetters, 'I')) {
        Member i{IntradayName(name),
                 intradayId,
                 argumentCount,
                 letters,
                 m.argumentText,
                 "JOV Intraday",
                 kIntradayPage,
                 2,
                 {Help(kSymbolHelp), Help(kTimeSequenceHelp)}};
        i.helps.insert(i.helps.end(), parameterHelps.begin(), parameterHelps.end());
        Append(list, i, "A", description);
    }
    if (HasLetter(periodLetters, 'H')) {
        Member h{PeriodName(name, "H"),
                 historicIntradayId,
                 argumentCount + 3,
                 "BBB" + letters,
                 "Symbol, Date Reference, Time Reference, Interval, Option, " + layout.names,
                 "JOV Historic (Intraday)",
                 kIntradayPage,
                 2,
                 {Help(kSymbolHelp), Help(kDateReferenceHelp), Help(kTimeReferenceHelp), Help(kIntervalHelp),
                  Help(kTradingHoursHelp)}};
        h.helps.insert(h.helps.end(), parameterHelps.begin(), parameterHelps.end());
        Append(list, h, "A", description);
    }
}
