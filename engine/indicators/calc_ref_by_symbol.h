#pragma once
// The calculators of one symbol in one period of a historic database: found or made per request
// under a key of (indicator kind, parameter set), computed together in one pass over the
// symbol's bars, renewed before a recalculation, and the cached results of the registry's range
// statistics.

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/indicators/calc_base.h"
#include "platform/win/cstring.h"

class CCalcStateStore;
class CDateIndex;
class CFieldCatalog;

// The Szudzik pairing of two values into one 64-bit key (wraps around).
std::uint64_t PairKey(std::uint64_t x, std::uint64_t y);

// What a set reads outside itself: the catalogue, the registry's state-key counter, the state
// store and the real-time source of the set's historical source.
struct CCalcSetContext {
    const CFieldCatalog* catalog = nullptr;
    std::int32_t* stateKeyCounter = nullptr;
    CCalcStateStore* stateStore = nullptr;
};

class CCalcRefBySymbol {
  public:
    static constexpr std::int32_t kMaxSymbolLength = 54;

    CCalcRefBySymbol(std::int32_t setKey, const CString& symbol, std::int32_t sourceId,
                     CCalcSetContext context, CDateIndex* dateIndex);
    ~CCalcRefBySymbol();
    CCalcRefBySymbol(const CCalcRefBySymbol&) = delete;
    CCalcRefBySymbol& operator=(const CCalcRefBySymbol&) = delete;

    // The calculator of the field's kind and the block's numbers (the block's id names them);
    // made deferred when missing (created tells). Null when the field has no calculator class.
    // The caller shares it: a renewal or a removal of the set does not end a read in progress.
    std::shared_ptr<CCalcBase> GetOrCreateCalculator(const CString& symbol, std::int32_t fieldId,
                                                     const CCalcParamBlock& block, bool& created);
    // The factory: a deferred calculator of the field's kind attached to this set; null when the
    // field has no catalogue entry or its kind no class.
    std::unique_ptr<CCalcBase> CreateCalculator(const CString& symbol, std::int32_t fieldId,
                                                const CCalcParamBlock& block);
    // Replaces every computed calculator by a fresh deferred one with the same numbers.
    void InstantiateCalculators();

    void BeginAll();
    void AddBarToAll(std::int32_t date, double open, double close, double high, double low, double volume);
    // AddBarToAll for every bar of the run: the days first, then each calculator takes the whole
    // run in turn (no calculator reads another or the index while it adds bars).
    void AddBarsToAll(const CCalcBarSeries& bars);
    // Ends the pass; the number of new calculators it computed.
    std::int32_t FinishAll();

    bool FindResult(std::uint64_t key, double& value) const;
    void StoreResult(std::uint64_t key, double value);
    void ClearResults();

    std::int32_t GetPeriodKey() const { return setKey_; }
    const CString& GetSymbol() const { return symbol_; }
    std::int32_t GetNewCount() const { return newCount_; }
    size_t CalculatorCount() const { return calculators_.size(); }
    CDateIndex* GetDateIndex() const { return dateIndex_; }

  private:
    std::unordered_map<std::uint64_t, std::shared_ptr<CCalcBase>> calculators_;
    std::unordered_map<std::uint64_t, double> results_;
    std::int32_t setKey_;
    // The calculator returned last and the kind it was asked for (a kind may make a class that
    // reports another type id, so the kind asked is what a repeat must match).
    std::shared_ptr<CCalcBase> lastCalc_;
    std::int32_t lastKind_ = 0;
    CString symbol_;
    std::int32_t sourceId_;
    std::int32_t newCount_ = 0;
    CCalcSetContext context_;
    CDateIndex* dateIndex_;
    std::int32_t barCounter_ = 0;
    // The calculators of the current pass (the deferred ones when it began) and how many of
    // them were new: a calculator made during a pass waits for the next one.
    std::vector<CCalcBase*> passing_;
    std::int32_t passingNew_ = 0;
    // Guards the map: requests make calculators while the historical thread runs a pass.
    mutable std::recursive_mutex calculatorsLock_;
    mutable std::mutex lock_;
};
