/*
 * Maps a field number to one of thirteen stored tables and answers it for a single symbol through
 * that table's record. TableOf picks the table from kRanges, Record makes the record when it is
 * first needed, and Selected also puts it on the symbol's rows. The slots keep this state between
 * calls, so the outcome of a table lookup, found or missing, lasts as long as the object. The
 * order of kRanges, of the Table enum and of the cases in MakeRecord must agree, since one index
 * serves all three.
 */
#include "engine/fundamentals/eodhd_fundamentals_answers.h"

#include "engine/fundamentals/eodhd_table_access.h"
#include "engine/fundamentals/rec_eodhd_dividends.h"
#include "engine/settings/global_options.h"

namespace {

// Both ends are inclusive: 70488 is still a balance sheet field, while 70489 belongs to no table.
// The ranges do not overlap, so the first match is the only one.
struct TableRange {
    std::int32_t low;
    std::int32_t high;
    const wchar_t* table;
    bool fmp;  // the FMP database keeps it too
    // The family's fields answered from the selection's dates: the row index of a date and the
    // first stored date on or after it.
    std::int32_t dateIndexField;
    std::int32_t validDateField;
};
// Index matches CEODHDFundamentalsAnswers::Table. The quarterly earnings' date fields are the
// next report's (FindNextEarningsPeriod).
const TableRange kRanges[] = {
    {70400, 70488, L"BalanceSheet_Q", true, 70459, 70460},
    {71400, 71488, L"BalanceSheet_Y", true, 71459, 71460},
    {70501, 70554, L"IncomeStatement_Q", true, 70532, 70533},
    {71501, 71554, L"IncomeStatement_Y", true, 71532, 71533},
    {70601, 70658, L"CashFlow_Q", true, 70627, 70628},
    {71601, 71658, L"CashFlow_Y", true, 71627, 71628},
    {70200, 70216, L"EODHDEarnings", true, 0, 0},
    {71200, 71214, L"EODHDEarnings_Y", false, 71213, 71214},
    {71220, 71245, L"EODHDEarnings_Trend", false, 71244, 71245},
    {72000, 72014, L"InsiderTransactions", true, 72010, 72011},
    {70000, 70011, L"Dividends", true, 70007, 70008},
    {70150, 70154, L"ShortInterest", false, 70153, 70154},
    {70160, 70163, L"MarketCap", true, 70162, 70163},
};

// Both numbers lie in the 70200 to 70216 range but are answered apart from the other date fields,
// so that row of kRanges carries zeros, which no field in the range can equal.
constexpr std::int32_t kEarningsDateIndex = 70213;
constexpr std::int32_t kEarningsValidDateOrNext = 70214;

// Any index past 11 gives the market cap record, so a table added to the enum needs its own case
// here or it would be read with that layout.
std::unique_ptr<CVDBRecEODHDLayout> MakeRecord(size_t table) {
    switch (table) {
        case 0:
            return std::make_unique<CVDBRecBalanceSheet>('b');
        case 1:
            return std::make_unique<CVDBRecBalanceSheet>('B');
        case 2:
            return std::make_unique<CVDBRecIncomeStatement>('t');
        case 3:
            return std::make_unique<CVDBRecIncomeStatement>('T');
        case 4:
            return std::make_unique<CVDBRecCashFlow>('c');
        case 5:
            return std::make_unique<CVDBRecCashFlow>('C');
        case 6:
            return std::make_unique<CVDBRecEODHDEarnings>();
        case 7:
            return std::make_unique<CVDBRecEODHDEarnings_Y>();
        case 8:
            return std::make_unique<CVDBRecEODHDEarningsTrend>();
        case 9:
            return std::make_unique<CVDBRecInsiderTransactions>();
        case 10:
            return std::make_unique<CVDBRecEODHDDividends>();
        case 11:
            return std::make_unique<CVDBRecEODHDShortInterest>();
        default:
            return std::make_unique<CVDBRecMarketCap>();
    }
}

}  // namespace

CEODHDFundamentalsAnswers::CEODHDFundamentalsAnswers(std::int32_t sourceId, CString symbolKey)
    : sourceId_(sourceId), symbolKey_(std::move(symbolKey)) {}

CEODHDFundamentalsAnswers::~CEODHDFundamentalsAnswers() = default;

bool CEODHDFundamentalsAnswers::TableOf(std::int32_t sourceId, std::int32_t fieldId, Table& table) {
    if (sourceId != 1031 && sourceId != 1037) return false;
    for (size_t i = 0; i < std::size(kRanges); ++i) {
        const TableRange& r = kRanges[i];
        if (fieldId < r.low || fieldId > r.high) continue;
        // The ranges are disjoint, so the search can end here: for source 1037, field 70153 falls
        // in the ShortInterest range, whose flag is false, and no later range could take it.
        if (sourceId == 1037 && !r.fmp) return false;
        table = static_cast<Table>(i);
        return true;
    }
    return false;
}

bool CEODHDFundamentalsAnswers::Serves(std::int32_t sourceId, std::int32_t fieldId) {
    Table table{};
    return TableOf(sourceId, fieldId, table);
}

CVDBRecEODHDLayout* CEODHDFundamentalsAnswers::Record(Table table) {
    Slot& slot = slots_[table];
    if (!slot.made) {
        // Set before the lookup so that a missing table is remembered too; later calls then return
        // null without asking the options again.
        slot.made = true;
        const CGlobalOptions* options = GetGlobalOptions();
        CVDBTableBase* stored =
            options ? options->GetProviderTable(kRanges[table].table, sourceId_) : nullptr;
        if (stored) {
            slot.record = MakeRecord(table);
            slot.record->SetTable(stored);
        }
    }
    return slot.record.get();
}

CVDBRecEODHDLayout* CEODHDFundamentalsAnswers::Selected(Table table) {
    CVDBRecEODHDLayout* record = Record(table);
    Slot& slot = slots_[table];
    // The selection is made once per record and relies on the symbol key staying the same for the
    // life of this object.
    if (record && !slot.selected) {
        slot.selected = true;
        record->SelectByKey(symbolKey_);
    }
    return record;
}

bool CEODHDFundamentalsAnswers::AnswerDividendTotal(std::int32_t fieldId, std::int32_t from, std::int32_t to,
                                                    CFieldAnswer& answer) {
    // The cast is unchecked; it holds because MakeRecord builds this class for index 10, which is
    // kDividends.
    auto* record = static_cast<CVDBRecEODHDDividends*>(Selected(kDividends));
    if (!record) return false;
    SumDividendsInRange(fieldId, from, to, answer, *record);
    return true;
}

bool CEODHDFundamentalsAnswers::AnswerNextEarnings(std::int32_t fieldId, CFieldAnswer& answer) {
    // Record is enough here, without a selection, because the search below is given the table and
    // the symbol key itself.
    CVDBRecEODHDLayout* record = Record(kEarnings);
    if (!record) return false;
    std::int32_t index = 0, valid = 0;
    if (!FindNextEarningsPeriod(record->GetTable(), symbolKey_, index, valid))
        return answer.SetNumber(0.0, CFieldAnswer::kNotServed);
    if (fieldId == kEarningsDateIndex) return answer.SetNumber(index, CFieldAnswer::kAnswered);
    if (fieldId == kEarningsValidDateOrNext) return answer.SetNumber(valid, CFieldAnswer::kAnswered);
    return answer.SetNumber(0.0, CFieldAnswer::kNoRowAtPosition);
}

bool CEODHDFundamentalsAnswers::HoldsRows(std::int32_t fieldId) {
    Table table{};
    // A field outside the source's tables counts as held, so false means that an open table was
    // asked and had no row for the symbol.
    if (!TableOf(sourceId_, fieldId, table)) return true;
    CVDBRecEODHDLayout* record = Record(table);
    return !record || record->HoldsRowsOf(symbolKey_, fieldId);
}

bool CEODHDFundamentalsAnswers::AnswerAtDate(std::int32_t fieldId, std::int32_t date, CFieldAnswer& answer) {
    Table table{};
    if (!TableOf(sourceId_, fieldId, table)) return false;
    if (fieldId == kEarningsDateIndex || fieldId == kEarningsValidDateOrNext)
        return AnswerNextEarnings(fieldId, answer);
    CVDBRecEODHDLayout* record = Record(table);
    if (!record) return false;
    if (fieldId == kRanges[table].dateIndexField || fieldId == kRanges[table].validDateField) {
        Selected(table);
        // AnswerSelectionField's effect is judged by comparison: the result is true when the value
        // or the status changed, or when the answer was already marked fresh before the call.
        const CFieldAnswer before = answer;
        record->AnswerSelectionField(fieldId, date, answer);
        return answer.value != before.value || answer.status != before.status || before.fresh;
    }
    return record->AnswerFieldAtDate(symbolKey_, fieldId, date, answer);
}
