/*
 * Keeps one symbol's calculators in a map and computes the deferred ones in a single run over its
 * bars. A request returns an existing calculator or adds a deferred one, which waits for the next
 * pass. BeginAll collects the deferred calculators, AddBarToAll or AddBarsToAll feeds them and
 * numbers the days in the date index, and FinishAll closes the pass, so the calls must come in
 * that order. The map and the result cache have separate locks, and the bar-feeding calls take
 * neither.
 */
#include "engine/indicators/calc_ref_by_symbol.h"

#include "common/catalogue/field_catalog.h"
#include "common/catalogue/fx.h"
#include "engine/database/date_index.h"
#include "engine/indicators/calc_factory.h"
#include "engine/indicators/calc_state_store.h"
#include "engine/settings/global_options.h"

// The order of the arguments matters: (2, 5) gives 5 * 5 + 2 = 27 and (5, 2) gives 25 + 5 + 2 =
// 32. Two values below 2^32 cannot overflow the result, so distinct pairs of them get distinct
// keys.
std::uint64_t PairKey(std::uint64_t x, std::uint64_t y) { return x < y ? y * y + x : x * x + x + y; }

namespace {
const CFx* EntryOf(const CFieldCatalog* catalog, std::int32_t fieldId) {
    return catalog ? catalog->GetFieldDef(fieldId) : nullptr;
}
// The block's id is left out, so a repeat matches by its numbers alone.
bool SameNumbers(const CCalcBase& calculator, const CCalcParamBlock& block) {
    const CCalcParamBlock own = calculator.Params();
    return own.p0 == block.p0 && own.p1 == block.p1 && own.p2 == block.p2 && own.p3 == block.p3 &&
           own.p4 == block.p4;
}
// Today's bar of a live-marked calculator comes from the real-time source of the set's historical
// source, unless the user named another day source for that source's group ("Alternative Day
// Source"), which may spell the symbol its own way.
void FollowLiveQuote(CCalcBase& calculator, const CString& symbol, std::int32_t sourceId) {
    calculator.SetLiveSymbol(symbol, CGlobalOptions::GetRealtimeSourceForHistoric(sourceId));
    const CGlobalOptions* options = GetGlobalOptions();
    // GetAlt0DateSource may rewrite the symbol, so it works on a copy; without an alternative the
    // real-time source set above stays in force.
    CString adapted = symbol;
    std::int32_t alternative = 0;
    if (options && options->GetAlt0DateSource(sourceId, adapted, alternative))
        calculator.SetLiveSymbol(adapted, alternative);
}
}  // namespace

CCalcRefBySymbol::CCalcRefBySymbol(std::int32_t setKey, const CString& symbol, std::int32_t sourceId,
                                   CCalcSetContext context, CDateIndex* dateIndex)
    : setKey_(setKey),
      symbol_(symbol.Left(kMaxSymbolLength)),
      sourceId_(sourceId),
      context_(context),
      dateIndex_(dateIndex) {
    calculators_.reserve(5001);
}

CCalcRefBySymbol::~CCalcRefBySymbol() = default;

std::shared_ptr<CCalcBase> CCalcRefBySymbol::GetOrCreateCalculator(const CString& symbol,
                                                                   std::int32_t fieldId,
                                                                   const CCalcParamBlock& block,
                                                                   bool& created) {
    std::lock_guard<std::recursive_mutex> lock(calculatorsLock_);
    created = false;
    const CFx* entry = EntryOf(context_.catalog, fieldId);
    // A field without an entry gets kind -1; CreateCalculator then returns null, so such a request
    // stores nothing.
    const std::int32_t kind = entry ? entry->indicatorKind : -1;
    // A repeat of the last request skips the map. The kind is compared too, since two kinds can
    // share the same numbers.
    if (lastCalc_ && lastKind_ == kind && SameNumbers(*lastCalc_, block)) return lastCalc_;
    lastCalc_.reset();
    // Casting through 32 bits turns -1 into 4294967295 rather than a huge 64-bit value, whose
    // square would wrap in PairKey.
    const std::uint64_t key = PairKey(static_cast<std::uint32_t>(kind), static_cast<std::uint32_t>(block.id));
    if (const auto found = calculators_.find(key); found != calculators_.end()) {
        lastKind_ = kind;
        return lastCalc_ = found->second;
    }
    std::unique_ptr<CCalcBase> calculator = CreateCalculator(symbol, fieldId, block);
    if (!calculator) return nullptr;
    lastKind_ = kind;
    // The unique pointer becomes shared here: the map, lastCalc_ and the caller then hold the same
    // calculator.
    lastCalc_ = calculators_[key] = std::move(calculator);
    ++newCount_;
    created = true;
    return lastCalc_;
}

std::unique_ptr<CCalcBase> CCalcRefBySymbol::CreateCalculator(const CString& symbol, std::int32_t fieldId,
                                                              const CCalcParamBlock& block) {
    const CFx* entry = EntryOf(context_.catalog, fieldId);
    if (!entry) return nullptr;
    std::unique_ptr<CCalcBase> calculator = MakeCalculatorOfKind(entry->indicatorKind, block);
    if (!calculator) return nullptr;
    std::int32_t stateKey = 0;
    // The number is drawn only once a calculator exists, so a kind without a class uses none up;
    // without a counter the key is 0.
    if (context_.stateKeyCounter) stateKey = (*context_.stateKeyCounter)++;
    calculator->AttachToSet(context_.stateStore, dateIndex_, stateKey, fieldId);
    if (entry->followsLiveQuote) FollowLiveQuote(*calculator, symbol, sourceId_);
    calculator->SetDeferred();
    return calculator;
}

void CCalcRefBySymbol::InstantiateCalculators() {
    std::lock_guard<std::recursive_mutex> lock(calculatorsLock_);
    for (auto& [key, calculator] : calculators_) {
        // A deferred calculator still waits for its pass, so there is nothing to renew.
        if (calculator->IsDeferred()) continue;
        // From the set's own symbol: a live symbol may already be spelled for another day source,
        // and spelling it again would cut a second suffix (A.B.C to A.B, then to A).
        std::unique_ptr<CCalcBase> fresh =
            CreateCalculator(symbol_, calculator->FieldId(), calculator->Params());
        if (!fresh) continue;
        // The old rows would otherwise stay in HistCalcs under a key nothing asks for again.
        if (context_.stateStore) context_.stateStore->DeleteState(calculator->StateKey());
        // Only the mapped value changes, so the loop's iterators stay valid. newCount_ is left
        // alone: FinishAll does not count renewed calculators as new.
        calculator = std::move(fresh);
    }
    // The kind of a renewed calculator is not known here; the key lookup finds it again.
    lastCalc_.reset();
}

void CCalcRefBySymbol::BeginAll() {
    std::lock_guard<std::recursive_mutex> lock(calculatorsLock_);
    barCounter_ = 0;
    if (dateIndex_) dateIndex_->SetLoaded(false);
    // The symbol's stored days tell how many rows the pass is likely to make.
    const std::int32_t expectedBars = dateIndex_ ? dateIndex_->Count() : 0;
    passing_.clear();
    passingNew_ = newCount_;
    for (auto& [key, calculator] : calculators_) {
        if (!calculator->IsDeferred()) continue;
        calculator->Begin(true);
        calculator->ReserveRows(expectedBars);
        // The list borrows its pointers from the map, so an entry must stay in place until
        // FinishAll clears the list.
        passing_.push_back(calculator.get());
    }
}

void CCalcRefBySymbol::AddBarToAll(std::int32_t date, double open, double close, double high, double low,
                                   double volume) {
    ++barCounter_;
    // The counter is raised first, so the days of a pass are numbered from 1.
    if (dateIndex_) dateIndex_->AddDay(date, barCounter_);
    for (CCalcBase* calculator : passing_) calculator->AddBar(open, close, high, low, volume, date);
}

void CCalcRefBySymbol::AddBarsToAll(const CCalcBarSeries& bars) {
    for (std::int32_t i = 0; i < bars.count; ++i) {
        ++barCounter_;
        if (dateIndex_) dateIndex_->AddDay(bars.dates[i], barCounter_);
    }
    for (CCalcBase* calculator : passing_) calculator->AddBars(bars);
}

std::int32_t CCalcRefBySymbol::FinishAll() {
    std::lock_guard<std::recursive_mutex> lock(calculatorsLock_);
    for (CCalcBase* calculator : passing_) {
        calculator->Finish();
        if (!calculator->GetDateIndex()) calculator->SetDateIndex(dateIndex_);
    }
    passing_.clear();
    if (dateIndex_) dateIndex_->SetLoaded(true);
    const std::int32_t count = passingNew_;
    // Subtracting rather than zeroing keeps the calculators made during the pass: with 3 new at
    // BeginAll and 2 more since, 5 - 3 leaves 2 for the next count.
    newCount_ -= passingNew_;
    passingNew_ = 0;
    return count;
}

// On a miss, value is left as the caller set it.
bool CCalcRefBySymbol::FindResult(std::uint64_t key, double& value) const {
    std::lock_guard<std::mutex> lock(lock_);
    const auto found = results_.find(key);
    if (found == results_.end()) return false;
    value = found->second;
    return true;
}

void CCalcRefBySymbol::StoreResult(std::uint64_t key, double value) {
    std::lock_guard<std::mutex> lock(lock_);
    results_[key] = value;
}

void CCalcRefBySymbol::ClearResults() {
    std::lock_guard<std::mutex> lock(lock_);
    results_.clear();
}
