#include "engine/historic/dbmanager/calc_registry.h"

#include <algorithm>

#include "engine/database/table_hist_calcs.h"

std::uint64_t PairKey(std::uint64_t x, std::uint64_t y) { return x < y ? y * y + x : x * x + x + y; }

bool CCalcParams::SameValues(const std::int32_t (&values)[5]) const { return std::equal(values, values + 5, p); }

// ---- CCalcRefBySymbol ----

CCalcRefBySymbol::CCalcRefBySymbol(std::int32_t periodKey, const CString& symbol)
    : periodKey_(periodKey), symbol_(symbol.Left(55)) {}

CCalcBase* CCalcRefBySymbol::GetOrAddCalculator(std::int32_t indicatorKind, const CCalcParams& params,
                                                const CCalcFactory& factory, bool& created) {
    created = false;
    std::lock_guard<std::mutex> lock(mutex_);
    const std::uint64_t key =
        PairKey(static_cast<std::uint64_t>(indicatorKind), static_cast<std::uint64_t>(params.id));
    const auto found = calculators_.find(key);
    if (found != calculators_.end()) return found->second.get();
    if (!factory) return nullptr;
    std::unique_ptr<CCalcBase> calculator = factory(indicatorKind, params);
    if (!calculator) return nullptr;
    created = true;
    ++pending_;
    return (calculators_[key] = std::move(calculator)).get();
}

void CCalcRefBySymbol::BeginAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [key, calculator] : calculators_) calculator->Begin();
}

void CCalcRefBySymbol::AddBarToAll(std::int32_t date, double open, double close, double high, double low,
                                   double volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [key, calculator] : calculators_) calculator->AddBar(date, open, close, high, low, volume);
}

std::int32_t CCalcRefBySymbol::FinishAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [key, calculator] : calculators_) calculator->Finish();
    const std::int32_t satisfied = pending_;
    pending_ = 0;
    return satisfied;
}

bool CCalcRefBySymbol::FindResult(std::uint64_t key, double& value) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = results_.find(key);
    if (found == results_.end()) return false;
    value = found->second;
    return true;
}

void CCalcRefBySymbol::StoreResult(std::uint64_t key, double value) {
    std::lock_guard<std::mutex> lock(mutex_);
    results_[key] = value;
}

std::int32_t CCalcRefBySymbol::ClearResults() {
    std::lock_guard<std::mutex> lock(mutex_);
    results_.clear();
    return pending_;
}

std::int32_t CCalcRefBySymbol::GetPendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_;
}

// ---- CCalcRegistry ----

CCalcRegistry::CCalcRegistry() = default;
CCalcRegistry::~CCalcRegistry() = default;

void CCalcRegistry::SetStateTable(std::unique_ptr<CVDBTableHistCalcs> table) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    stateTable_ = std::move(table);
}

void CCalcRegistry::SetFactory(CCalcFactory factory) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    factory_ = std::move(factory);
}

CCalcParams& CCalcRegistry::ParamsOf(const std::int32_t (&v)[5], CCalcParams*& last) {
    if (last && last->id != 0 && last->SameValues(v)) return *last;
    const auto u = [](std::int32_t n) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(n)); };
    const std::uint64_t key = PairKey(PairKey(u(v[0]), u(v[1])), PairKey(u(v[2]), 1000 * u(v[4]) + u(v[3])));
    // The pairing wraps around, so a key hit is only taken when the values match too.
    const auto [first, end] = params_.equal_range(key);
    for (auto it = first; it != end; ++it) {
        if (it->second->SameValues(v)) return *(last = it->second.get());
    }
    auto params = std::make_unique<CCalcParams>();
    std::copy(v, v + 5, params->p);
    params->id = ++nextParamsId_;
    last = params.get();
    params_.emplace(key, std::move(params));
    return *last;
}

CCalcRefBySymbol& CCalcRegistry::SetOf(std::int32_t periodKey, const CString& symbol) {
    if (lastSet_ && lastSet_->GetPeriodKey() == periodKey) return *lastSet_;
    auto& slot = sets_[periodKey];
    if (!slot) slot = std::make_unique<CCalcRefBySymbol>(periodKey, symbol);
    return *(lastSet_ = slot.get());
}

std::int32_t CCalcRegistry::GetParamsId(const std::int32_t (&values)[5]) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return ParamsOf(values, lastParams_).id;
}

CCalcBase* CCalcRegistry::GetCalculator(std::int32_t periodKey, const CString& symbol, std::int32_t indicatorKind,
                                        const std::int32_t (&values)[5]) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const CCalcParams& params = ParamsOf(values, lastParams_);
    bool created = false;
    CCalcBase* calculator = SetOf(periodKey, symbol).GetOrAddCalculator(indicatorKind, params, factory_, created);
    if (created) ++pending_;
    return calculator;
}

std::int32_t CCalcRegistry::GetRangeParamsId(std::int32_t periodKey, std::int32_t b, std::int32_t c, std::int32_t d,
                                             const CString& symbol) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const std::int32_t values[5] = {-b, -c, d, 0, 0};
    const std::int32_t id = ParamsOf(values, lastRangeParams_).id;
    SetOf(periodKey, symbol);
    return id;
}

bool CCalcRegistry::FindResult(std::int32_t periodKey, std::int32_t fieldId, double& value, std::int32_t b,
                               std::int32_t c, std::int32_t d, const CString& symbol) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const std::int32_t id = GetRangeParamsId(periodKey, b, c, d, symbol);
    return lastSet_->FindResult(PairKey(static_cast<std::uint64_t>(fieldId), static_cast<std::uint64_t>(id)), value);
}

void CCalcRegistry::StoreResult(std::int32_t periodKey, std::int32_t fieldId, double value, std::int32_t b,
                                std::int32_t c, std::int32_t d, const CString& symbol) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const std::int32_t id = GetRangeParamsId(periodKey, b, c, d, symbol);
    lastSet_->StoreResult(PairKey(static_cast<std::uint64_t>(fieldId), static_cast<std::uint64_t>(id)), value);
}

CCalcRefBySymbol* CCalcRegistry::FindSet(std::int32_t periodKey) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (lastSet_ && lastSet_->GetPeriodKey() == periodKey) return lastSet_;
    const auto found = sets_.find(periodKey);
    return found == sets_.end() ? nullptr : found->second.get();
}

CCalcRefBySymbol* CCalcRegistry::ClearSymbolResults(std::int32_t periodKey) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    CCalcRefBySymbol* set = FindSet(periodKey);
    if (!set) return nullptr;
    const std::int32_t count = set->ClearResults();
    if (count > 0) pending_ = std::max(0, pending_ - count);
    return set;
}

CCalcRefBySymbol* CCalcRegistry::FirstPendingSet() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto& [key, set] : sets_)
        if (set->GetPendingCount() > 0) return set.get();
    return nullptr;
}

void CCalcRegistry::RemoveSymbol(std::int32_t periodKey) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    sets_.erase(periodKey);
    lastSet_ = nullptr;
}

void CCalcRegistry::Clear() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    sets_.clear();
    params_.clear();
    lastSet_ = nullptr;
    lastParams_ = lastRangeParams_ = nullptr;
    pending_ = 0;
    if (stateTable_) stateTable_->Truncate();
}

std::int32_t CCalcRegistry::GetPendingCount() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return pending_;
}

void CCalcRegistry::SubtractPending(std::int32_t count) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    pending_ = std::max(0, pending_ - count);
}
