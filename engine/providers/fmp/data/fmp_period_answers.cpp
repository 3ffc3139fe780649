#include "engine/providers/fmp/data/fmp_period_answers.h"

#include "engine/providers/fmp/data/fmp_period_tables.h"
#include "engine/providers/fmp/data/fmp_symbols.h"
#include "engine/settings/global_options.h"

namespace {

constexpr std::int32_t kFmpSource = 1037;

struct AnsweredTable {
    std::int32_t low;
    std::int32_t high;  // the last two ids are the selection's date index and valid date
    const wchar_t* table;
    std::unique_ptr<CVDBRecEODHDLayout> (*make)();
};

template <const CEODHDLayout& kLayout, std::int32_t kLetter>
std::unique_ptr<CVDBRecEODHDLayout> Make() {
    return std::make_unique<CVDBRecFMPPeriodOf<kLayout>>(kLetter);
}

std::unique_ptr<CVDBRecEODHDLayout> MakeSplits() { return std::make_unique<CVDBRecBulkSplits>(); }

// clang-format off
const AnsweredTable kTables[] = {
    {100000, 100060, L"KeyMetrics_Q", &Make<fmp_layouts::kKeyMetrics, 'u'>},
    {200000, 200060, L"KeyMetrics_Y", &Make<fmp_layouts::kKeyMetrics, 'U'>},
    {100500, 100557, L"Ratios_Q", &Make<fmp_layouts::kRatios, 'r'>},
    {200500, 200557, L"Ratios_Y", &Make<fmp_layouts::kRatios, 'R'>},
    {101000, 101029, L"GrowthIncomeStatement_Q", &Make<fmp_layouts::kGrowthIncomeStatement, 'j'>},
    {201000, 201029, L"GrowthIncomeStatement_Y", &Make<fmp_layouts::kGrowthIncomeStatement, 'J'>},
    {101500, 101542, L"GrowthBalanceSheet_Q", &Make<fmp_layouts::kGrowthBalanceSheet, 'g'>},
    {201500, 201542, L"GrowthBalanceSheet_Y", &Make<fmp_layouts::kGrowthBalanceSheet, 'G'>},
    {102000, 102033, L"GrowthCashFlow_Q", &Make<fmp_layouts::kGrowthCashFlow, 'h'>},
    {202000, 202033, L"GrowthCashFlow_Y", &Make<fmp_layouts::kGrowthCashFlow, 'H'>},
    {102500, 102537, L"GrowthFinancials_Q", &Make<fmp_layouts::kGrowthFinancials, 'k'>},
    {202500, 202537, L"GrowthFinancials_Y", &Make<fmp_layouts::kGrowthFinancials, 'K'>},
    {72100, 72122, L"Estimates", &Make<fmp_layouts::kEstimates, 0>},
    {72200, 72207, L"AnalystRatings", &Make<fmp_layouts::kAnalystRatings, 0>},
    // The split fields; 70103 has no column and 70104 (the split type) is not kept.
    {70100, 70106, L"BulkSplits", &MakeSplits},
};
// clang-format on

const AnsweredTable* TableOf(std::int32_t fieldId, size_t& index) {
    for (index = 0; index < std::size(kTables); ++index)
        if (fieldId >= kTables[index].low && fieldId <= kTables[index].high) return &kTables[index];
    return nullptr;
}

}  // namespace

static_assert(std::size(kTables) == 15);

CFMPPeriodAnswers::CFMPPeriodAnswers(CString symbol) : symbol_(std::move(symbol)) {}

CFMPPeriodAnswers::~CFMPPeriodAnswers() = default;

bool CFMPPeriodAnswers::Serves(std::int32_t fieldId) {
    size_t index = 0;
    return TableOf(fieldId, index) != nullptr;
}

CVDBRecEODHDLayout* CFMPPeriodAnswers::Record(size_t table) {
    Slot& slot = slots_[table];
    if (!slot.made) {
        slot.made = true;
        const CGlobalOptions* options = GetGlobalOptions();
        CVDBTableBase* stored =
            options ? options->GetProviderTable(kTables[table].table, kFmpSource) : nullptr;
        if (stored) {
            slot.record = kTables[table].make();
            slot.record->SetTable(stored);
        }
    }
    return slot.record.get();
}

bool CFMPPeriodAnswers::HoldsRows(std::int32_t fieldId) {
    size_t index = 0;
    if (!TableOf(fieldId, index)) return true;
    CVDBRecEODHDLayout* record = Record(index);
    return !record || record->HoldsRowsOf(symbol_, fieldId);
}

bool CFMPPeriodAnswers::AnswerAtDate(std::int32_t fieldId, std::int32_t date, CFieldAnswer& answer) {
    size_t index = 0;
    const AnsweredTable* table = TableOf(fieldId, index);
    if (!table) return false;
    CVDBRecEODHDLayout* record = Record(index);
    if (!record) return false;
    if (fieldId >= table->high - 1) {
        Slot& slot = slots_[index];
        if (!slot.selected) {
            slot.selected = true;
            record->SelectByKey(symbol_);
        }
        const CFieldAnswer before = answer;
        record->AnswerSelectionField(fieldId, date, answer);
        return answer.value != before.value || answer.status != before.status || before.fresh;
    }
    return record->AnswerFieldAtDate(symbol_, fieldId, date, answer);
}
