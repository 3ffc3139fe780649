#include "engine/providers/fmp/fmp_symbol_answers.h"

#include "engine/providers/fmp/data/fmp_period_answers.h"

namespace {

bool InRange(std::int32_t id, std::int32_t low, std::int32_t high) { return id >= low && id <= high; }

// FMP keeps its splits in its own database's split list (70103 is not one of its fields).
bool IsSplitField(std::int32_t id) { return InRange(id, 70100, 70106) && id != 70103; }

}  // namespace

CFMPSymbolAnswers::CFMPSymbolAnswers(const CString& symbol)
    : periods_(std::make_unique<CFMPPeriodAnswers>(symbol)) {}

CFMPSymbolAnswers::~CFMPSymbolAnswers() = default;

bool CFMPSymbolAnswers::ServesAtDate(std::int32_t fieldId) const {
    return IsSplitField(fieldId) || CFMPPeriodAnswers::Serves(fieldId);
}

CProviderSymbolAnswers::Outcome CFMPSymbolAnswers::AnswerAtDate(std::int32_t fieldId, std::int32_t date,
                                                                CFieldAnswer& answer) {
    return periods_->AnswerAtDate(fieldId, date, answer) ? Outcome::kChanged : Outcome::kUnchanged;
}

bool CFMPSymbolAnswers::HoldsRows(std::int32_t fieldId) { return periods_->HoldsRows(fieldId); }

// The symbol record's request of the kind is kept until a history fetch brought it; -1 for the
// fields whose data comes without asking.
std::int32_t CFMPSymbolAnswers::DataKindToFetch(std::int32_t id) const {
    struct KindRange {
        std::int32_t low;
        std::int32_t high;
        std::int32_t kind;
    };
    static constexpr KindRange kKinds[] = {
        {70000, 70011, 0},    {70100, 70106, 1},    {70400, 70488, 3},    {71400, 71488, 4},
        {70501, 70554, 5},    {71501, 71554, 6},    {70601, 70658, 7},    {71601, 71658, 8},
        {72000, 72014, 24},   {72100, 72122, 25},   {72200, 72207, 27},   {100000, 100060, 28},
        {200000, 200060, 29}, {100500, 100557, 31}, {200500, 200557, 32}, {101500, 101542, 34},
        {201500, 201542, 35}, {101000, 101029, 36}, {201000, 201029, 37}, {102000, 102033, 38},
        {202000, 202033, 39}, {102500, 102537, 40}, {202500, 202537, 41}, {70200, 70216, 43}};
    for (const KindRange& r : kKinds)
        if (InRange(id, r.low, r.high)) return r.kind;
    return -1;
}
