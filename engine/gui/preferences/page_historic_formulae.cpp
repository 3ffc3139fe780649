/*
 * Builds, shows and saves one fixed table of indicator settings, where an item is either a number
 * with a range or a choice from a list. The table is created on first use and then shared by
 * loading, control building and saving, so a row added to it is displayed and stored without
 * further code. Loading turns items into preference rows, and list rows get their control from a
 * lookup by option number. Saving walks the same table, writes the values back and, if anything
 * changed, raises the recalculation option. List choices are stored as a position plus a per-item
 * offset, which loading subtracts and saving adds.
 */
#include "engine/gui/preferences/page_historic_formulae.h"

#include "engine/settings/global_options.h"

using jov::ui::CBCGPProp;
using jov::ui::CjovPreferenceListProp;

namespace {

using FormulaItem = CPreferencePageHistoricFormulae::FormulaItem;

// The input series an indicator is computed from; positions are the indicators' series codes.
const std::vector<CString> kSeries{L"Close",
                                   L"Open",
                                   L"Low",
                                   L"High",
                                   L"Typical Price",
                                   L"Weighted Price",
                                   L"Rate of Return (%Change)",
                                   L"Range",
                                   L"True Range",
                                   L"ATR%",
                                   L"CLOP (close - open)",
                                   L"CLOP% (close - open)/open",
                                   L"HIOP (high - open)",
                                   L"HIOP% (high - open)/open",
                                   L"LOOP (low - open)",
                                   L"LOOP% (low - open)/open",
                                   L"CLLO (close - low)",
                                   L"CLLO% (close - low) / low",
                                   L"CLHI (close - high)",
                                   L"CLHI% (close - high) / high",
                                   L"Volume",
                                   L"On Balance Volume",
                                   L"Price * Volume"};
// Positions are what gets stored: SMA is 0, EMA is 1 and Hull is 8. Three items share this list
// (options 461, 449 and 456), so inserting or reordering a name would change the meaning of values
// already saved for each of them. New names belong at the end.
const std::vector<CString> kAverages{
    L"SMA",    L"EMA",      L"DEMA (Double)",   L"TEMA (Triple)", L"TMA (Triangular)",
    L"Wilder", L"Weighted", L"Volume Weighted", L"Hull"};
// Stored by position: 0 for population, 1 for sample.
const std::vector<CString> kStdDev{L"Population", L"Sample"};
// Directional movement stores 1 and 2, not positions.
const std::vector<CString> kDirectional{L"Weighted Ave.", L"EMAs"};
// EMA is 0 here and SMAs is 1, the reverse of how kAverages begins, so the two lists can't be
// swapped for each other.
const std::vector<CString> kKeltnerMiddle{L"EMA", L"SMAs"};
// This list has its own numbering: Wilder is 0, SMA 1 and EMA 2, whereas kAverages has Wilder at
// 5, SMA at 0 and EMA at 1. Replacing it with the longer list would make a stored 0 select SMA
// instead of Wilder.
const std::vector<CString> kSuperTrendAtr{L"Wilder", L"SMA", L"EMA"};

// Shorthand for the commonest row, a whole number of periods. Three digits can be typed and the
// range starts at 1, so a period of 0 is outside it. The null choices pointer is what marks the
// row as a number for loading and saving.
FormulaItem Period(const wchar_t* group, const wchar_t* label, std::int32_t option,
                   const wchar_t* description) {
    return {group, label, option, description, L"ddd", 1, 999, nullptr, 0};
}
// Like Period, but the caller sets mask and range, which are independent limits. The mask bounds
// the digits typed, the range bounds the value: option 454 takes three digits yet is held to 1 to
// 10, so a 500 that fits the mask is still out of range.
FormulaItem Number(const wchar_t* group, const wchar_t* label, std::int32_t option,
                   const wchar_t* description, const wchar_t* mask, int min, int max) {
    return {group, label, option, description, mask, min, max, nullptr, 0};
}
// Makes a list row. Only the address of the choices is kept, so the vector passed in must outlive
// the table; the namespace-level lists do, a temporary would leave a dangling pointer. firstStored
// is the number saved for the first choice, and its default of 0 means that the position itself is
// stored.
FormulaItem List(const wchar_t* group, const wchar_t* label, std::int32_t option, const wchar_t* description,
                 const std::vector<CString>& choices, std::int32_t firstStored = 0) {
    return {group, label, option, description, nullptr, 0, 0, &choices, firstStored};
}

// The table keeps bare pointers to its texts. That works because string literals live as long as
// the program; text from a temporary CString would not.
constexpr const wchar_t* kUsing = L"Specify the value to be used for the calculation";
constexpr const wchar_t* kAverageType = L"Specify the average calculation method to be used";

// Creates the whole table in display order. The option number identifies a row, since labels
// repeat: "No. of Periods" occurs under many groups. Option numbers must therefore stay unique,
// because Find stops at the first match and a second row with the same number would get the first
// row's choices and offset. Changing a number makes the row read and write another stored setting.
std::vector<FormulaItem> MakeItems() {
    // Groups with several rows take their name from one constant, so that the rows can't drift
    // apart through a spelling difference and end up under separate headings. Groups with a single
    // row spell the name in place.
    constexpr const wchar_t* ema = L"EMA / SMA";
    constexpr const wchar_t* sto = L"Stochastics / Williams %R";
    constexpr const wchar_t* bol = L"Bollinger Bands";
    constexpr const wchar_t* srsi = L"Stochastic RSI";
    constexpr const wchar_t* dmi = L"DMI / ADX";
    constexpr const wchar_t* lsma = L"LSMA";
    constexpr const wchar_t* ker = L"Kaufman Efficiency Ratio";
    constexpr const wchar_t* psar = L"Parabolic SAR";
    constexpr const wchar_t* trix = L"TRIX";
    constexpr const wchar_t* hv = L"Historic Volatility";
    constexpr const wchar_t* crsi = L"Connors RSI / Streak, % Rank";
    constexpr const wchar_t* kel = L"Keltner Channels";
    constexpr const wchar_t* tsi = L"True Strength Index";
    constexpr const wchar_t* st = L"SuperTrend";
    constexpr const wchar_t* cmb = L"CMB Composite Index";
    constexpr const wchar_t* bop = L"Balance Of Power";
    constexpr const wchar_t* fve = L"Finite Volume Elements";
    return {
        Period(ema, L"SMAx", 37,
               L"Specify the period value for the Simple Moving Average returned by the jovhSMAx formula "
               L"(and jovhwSMAx / jovhmSMAx)"),
        Period(ema, L"SMAy", 45,
               L"Specify the period value for the Simple Moving Average returned by the jovhSMAy formula "
               L"(and jovhwSMAy / jovhmSMAy)"),
        Period(ema, L"EMAx", 36,
               L"Specify the period value for the Exponential Moving Average returned by the jovhEMAx "
               L"formula (and jovhwEMAx / jovhmEMAx)"),
        Period(ema, L"EMAy", 44,
               L"Specify the period value for the Exponential Moving Average returned by the jovhEMAy "
               L"formula (and jovhwEMAy / jovhmEMAy)"),
        Period(ema, L"EMA12", 38,
               L"Specify the period value for the Exponential Moving Average returned by the jovh(w/m)EMA12 "
               L"formula. By default it is 12 and used in the MACD and PPO calculation. Changing this value "
               L"will also change the results for MACD and PPO accordingly"),
        Period(ema, L"EMA26", 39,
               L"Specify the period value for the Exponential Moving Average returned by the jovh(w/m)EMA26 "
               L"formula. By default it is 26 and used in the MACD and PPO calculation. Changing this value "
               L"will also change the results for MACD and PPO accordingly"),
        Period(sto, L"No. of Periods for %K Fast", 80,
               L"Specify the period value for the %K Fast calculation"),
        Period(sto, L"y Period SMA for %D Fast/Slow and %K Full", 81,
               L"Specify the period value for the SMA calculation for %D Fast/Slow and %K Full"),
        Period(sto, L"z Period SMA for %D Full", 82,
               L"Specify the period value for the SMA calculation for %D Full"),
        Period(sto, L"Williams %R", 83, L"Specify the period value for the Williams %R calculation"),
        Period(bol, L"No. of Periods", 84, L"Specify the period value for the Bollinger Bands calculation"),
        Number(bol, L"StdDev Multiplier", 85,
               L"Specify the StdDev Multiplier. To multiply by 2 enter 2, to multiply by 2.1 enter 21",
               L"dddd", 1, 9999),
        List(bol, L"Using", 86, kUsing, kSeries),
        List(bol, L"Standard Deviation calculation method", 316,
             L"As population (same as excel stdev.p) or as sample (same as excel stdev.s)", kStdDev),
        Period(L"RSI / Average Gain,Loss", L"RSI / Ave. Gain, Loss (Relative Strength Index)", 58,
               L"Specify the period value for the Relative Strength Index calculation"),
        Period(srsi, L"Stochastic RSI", 460, L"Specify the period value for the Stochastic RSI calculation"),
        List(srsi, L"Using Average Type", 461, kAverageType, kAverages),
        List(srsi, L"Using", 462, kUsing, kSeries),
        Period(dmi, L"DMI / ADX (Directional Movement)", 46,
               L"Specify the period value for the Directional Movement Index calculation"),
        List(dmi, L"Calculation Method (jovh)", 48,
             L"[default : Weighted Ave.] Specify the method used for the calculation for jovh formulae",
             kDirectional, 1),
        List(dmi, L"Calculation Method (jovxh)", 227,
             L"[default : Weighted Ave.] Specify the method used for the calculation for jovxh formulae",
             kDirectional, 1),
        Period(L"CCI (Commodity Channel Index)", L"CCI", 70,
               L"Specify the period value for the Commodity Channel Index calculation"),
        Period(lsma, L"LSMA (Least Square Moving Average)", 74,
               L"Specify the period value for the Least Square Moving Average calculation"),
        List(lsma, L"Using", 75, kUsing, kSeries),
        Period(ker, L"Kaufman Efficiency Ratio", 121,
               L"Specify the period value for the Kaufman Efficiency Ratio calculation"),
        List(ker, L"Using", 122, kUsing, kSeries),
        Number(psar, L"Acceleration Factor", 136,
               L"Specify the % value for the PSAR Acceleration Factor (2% = .02)", L"dd", 1, 99),
        Number(psar, L"Maximum Step", 137, L"Specify the % value for the PSAR Maximum Step (20% = .2)", L"dd",
               1, 999),
        Period(L"Force Index", L"No. of Periods", 138,
               L"Specify the period value for the Force Index calculation"),
        Period(trix, L"EMA Periods", 148, L"Specify the EMA period value for the TRIX calculation"),
        Period(trix, L"Trigger Periods", 149, L"Specify the period value for the TRIX Trigger"),
        Period(L"Fractal Dimension", L"No. of Periods", 152,
               L"Specify the period value for the Fractal Dimension calculation"),
        Period(hv, L"No. of Periods", 153,
               L"Specify the period value for the Historic Volatility calculation (default = 30)"),
        Number(hv, L"Scale Factor", 154, L"Specify the Scale Factor (default for annual = 252)", L"ddd", 0,
               999),
        Period(crsi, L"Connors RSI Periods", 155,
               L"Specify the period value for the Connors RSI calculation"),
        Period(crsi, L"Connors RSI Streak Periods", 156, L"Specify the period value for the Streak"),
        Period(crsi, L"Connors RSI % Rank Periods", 157, L"Specify the period value for the % Rank"),
        List(crsi, L"Percent Rank Using", 158,
             L"Specify the value to be used for the Percent Rank calculation \n(%Rank for ConnorsRSI will "
             L"remain Rate of Return)",
             kSeries),
        Period(
            kel, L"No. of Periods", 159,
            L"Specify the period value for the Historic Keltner Channels middle calculation (default = 20)"),
        Period(kel, L"ATR Periods", 160,
               L"Specify the no. of periods value for the Upper / Lower ATR (default = 10)"),
        Number(kel, L"Multiplier", 161,
               L"Specify the Outer Bands Multiplier. To multiply by 2 enter 2, to multiply by 2.5 enter 25",
               L"dddd", 1, 9999),
        List(kel, L"Use EMA or SMA", 162,
             L"[default : EMA] Specify whether an Exponential or Simple Moving Average is applied.",
             kKeltnerMiddle),
        Period(L"Vortex Indicator", L"No. of Periods", 163,
               L"Specify the period value for the Vortex Indicator calculation (default = 14)"),
        Period(L"ATR Percent", L"No. of Periods", 164,
               L"Specify the period value for the ATR% calculation (default = 20)"),
        Period(L"Money Flow Index", L"No. of Periods", 170,
               L"Specify the period value for the Money Flow Index calculation (default = 14)"),
        Period(tsi, L"EMA 1 Periods", 178,
               L"Specify the no of periods for first EMA for the True Strength Index calculation (default = "
               L"25)"),
        Period(tsi, L"EMA 2 Periods", 179,
               L"Specify the no of periods for second EMA for the True Strength Index calculation (default = "
               L"13)"),
        Period(
            tsi, L"Signal EMA Periods", 180,
            L"Specify the no of periods for the EMA for the True Strength Signal calculation (default = 7)"),
        Period(L"Up Down Volume Ratio", L"No. of Periods", 187,
               L"Specify the period value for the Up Down Volume Rati calculation (default = 50)"),
        Period(L"Aroon", L"No. of Periods", 199,
               L"Specify the period value for the Aroon Up, Down and Oscillator (default = 25)"),
        Period(L"Average Volume", L"No. of Periods", 226,
               L"Specify the period value for the Average Volume (default = 75)"),
        Period(st, L"ATR Periods", 246,
               L"Specify the no. of periods value for the Upper / Lower ATR (default = 10)"),
        Number(st, L"Multiplier", 247,
               L"Specify the Multiplier. To multiply by 2 enter 2, to multiply by 2.5 enter 25", L"dddd", 1,
               9999),
        List(st, L"ATR Type (Wilder,SMA or EMA)", 248,
             L"[default : Wilder] Specify whether the ATR is calculated using Wilder smoothing, SMA or EMA.",
             kSuperTrendAtr),
        Period(L"Choppiness Index", L"No. of Periods", 299,
               L"Specify the period value for the Choppiness Index calculation (default = 14)"),
        Period(cmb, L"No. of Periods for RSI Change", 325,
               L"Specify the no. of periods for the RSI Rate of Change (default = 9)"),
        Period(cmb, L"No. of Periods for RSI Momentum", 326,
               L"Specify the no. of periods for the RSI Momentum (default = 3)"),
        Period(cmb, L"No. of Periods for Fast SMA", 327,
               L"Specify the period value for the fast SMA of the CMB Composite Index (default = 13)"),
        Period(cmb, L"No. of Periods for Slow SMA", 328,
               L"Specify the period value for the slow SMA of the CMB Composite Index (default = 33)"),
        Period(L"Chaikin Money Flow", L"No. of Periods for Chaikin Money Flow", 413,
               L"Specify the no. of periods for the Chaikin Money Flow (default = 20)"),
        Period(bop, L"No. of Periods for Balance Of Power", 448,
               L"Specify the period value for the Balance Of Power Average calculation"),
        List(bop, L"Using Average Type", 449, kAverageType, kAverages),
        Period(fve, L"No. of Periods for Finite Volume Elements", 453,
               L"Specify the period value for the Finite Volume Elements calculation"),
        Number(fve, L"Finite Volume Elements Multiplier", 454,
               L"Specify the multiplier value (*10) for the Finite Volume Elements calculation, i.e. 1 = .1",
               L"ddd", 1, 10),
        Period(fve, L"No. of Periods for Finite Volume Elements Average / Slope", 455,
               L"Specify the period value for the Finite Volume Elements Average and Slope calculation"),
        List(fve, L"Using Average Type", 456, kAverageType, kAverages),
    };
}

}  // namespace

const std::vector<FormulaItem>& CPreferencePageHistoricFormulae::Items() {
    // Built once, on the first call, and kept until the program ends. Find hands out pointers into
    // this vector, which stay valid because it is const and never grows.
    static const std::vector<FormulaItem> items = MakeItems();
    return items;
}

// Searches the table from the front, which is cheap enough for a page of this size. The result is
// null for an option that isn't in the table, so callers must test it, and the pointer belongs to
// the table and must not be deleted.
const CPreferencePageHistoricFormulae::FormulaItem* CPreferencePageHistoricFormulae::Find(
    std::int32_t option) {
    for (const FormulaItem& item : Items())
        if (item.option == option) return &item;
    return nullptr;
}

void CPreferencePageHistoricFormulae::LoadProperties() {
    // The note stands above every group, with no items of its own.
    GetPropList().AddProperty(std::make_unique<CBCGPProp>(kNoteGroup));
    std::vector<PreferenceRow> rows;
    // Each item yields exactly one row, so this reservation covers all the pushes below.
    rows.reserve(Items().size());
    for (const FormulaItem& item : Items()) {
        // A choices pointer decides the kind. List items go in as Custom, without mask or range,
        // because their control comes from BuildCustomItem; numbers carry the same min and max
        // that SaveProperties later clamps to.
        if (item.choices)
            rows.push_back({item.group, item.label, PreferenceKind::Custom, item.option, item.description});
        else
            rows.push_back({item.group, item.label, PreferenceKind::Number, item.option, item.description,
                            item.mask, item.min, item.max});
    }
    BuildRows(rows);
}

// Supplies the drop-down for a list item. A row carries only the option number and texts, so the
// choices and the offset are fetched from the table again.
std::unique_ptr<CBCGPProp> CPreferencePageHistoricFormulae::BuildCustomItem(const PreferenceRow& row) {
    const FormulaItem* item = Find(row.option);
    // Null means that there is no custom control to offer, either because the option is unknown or
    // because the item is a number and has no choices to dereference.
    if (!item || !item->choices) return nullptr;
    // Turns the stored number into a list position. For option 48 firstStored is 1, so a stored 2
    // gives 2 - 1 = 1 and selects "EMAs". For option 86 it is 0, so a stored 4 selects position 4,
    // "Typical Price". SaveProperties adds the same offset back, and the two must stay in step.
    return std::make_unique<CjovPreferenceListProp>(row.label, *item->choices,
                                                    Long(row.option) - item->firstStored, row.description);
}

// Writes every item, then decides once about recalculation. The |= matters: it always evaluates
// its right side, so each value is stored even after an earlier one has changed. Rewriting it as
// changed || Store... would skip all the stores after the first change.
void CPreferencePageHistoricFormulae::SaveProperties() {
    bool changed = false;
    for (const FormulaItem& item : Items()) {
        // Numbers are clamped to the limits in their table row. A list item is written only if its
        // control exists and really is a list property; otherwise the cast gives null and the
        // stored value stays as it was.
        if (!item.choices) {
            changed |= StoreClamped(item.option, item.min, item.max);
        } else if (const auto* list = dynamic_cast<const CjovPreferenceListProp*>(Item(item.option))) {
            // Reverses the offset used when the control was built: "EMAs" at position 1 with
            // firstStored 1 is saved as 2, while "Sample" at position 1 with firstStored 0 is
            // saved as 1.
            changed |= StoreLongValue(item.option, list->GetSelectedIndex() + item.firstStored);
        }
    }
    // Set after the values themselves have been written, and only ever to 1 here. Saving without a
    // change leaves the option alone, so a request still pending from an earlier save isn't
    // cancelled.
    if (changed) StoreLongValue(kForceRecalcOption, 1);
}
