#pragma once
// The calculator registry of one historic database: stable ids for parameter sets, one
// calculator set per symbol and period, and the cached results of range statistics and date
// offsets, kept per symbol until new bars of that symbol arrive.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/win/cstring.h"

class CSymbolPeriodCache;
class CVDBTableHistCalcs;

// One parameter set: p0..p4 and its id (from 1, unique within a registry).
struct CCalcParams {
    std::int32_t p[5] = {0, 0, 0, 0, 0};
    std::int32_t id = 0;
    bool SameValues(const std::int32_t (&values)[5]) const;
};

// A calculator of one indicator and parameter set over one symbol's bars.
class CCalcBase {
  public:
    virtual ~CCalcBase() = default;
    virtual void Begin() = 0;
    virtual void AddBar(std::int32_t date, double open, double close, double high, double low, double volume) = 0;
    virtual void Finish() = 0;
    // The output of a field at a date (0 the newest): 0 ok, 206 no value, 207 deferred.
    virtual std::int32_t GetValue(std::int32_t fieldId, std::int32_t date, double& value) = 0;
};

// Makes the calculator of an indicator kind for a parameter set; null when none exists.
using CCalcFactory = std::function<std::unique_ptr<CCalcBase>(std::int32_t indicatorKind, const CCalcParams&)>;

// The pairing of two values into one 64-bit hash key (wraps around).
std::uint64_t PairKey(std::uint64_t x, std::uint64_t y);

// The calculator set of one symbol and period: its calculators by kind and parameter set, the
// cached results and the count of calculators created since its results were last cleared.
class CCalcRefBySymbol {
  public:
    CCalcRefBySymbol(std::int32_t periodKey, const CString& symbol);

    // The calculator of the kind and parameter set; created through the factory when missing.
    CCalcBase* GetOrAddCalculator(std::int32_t indicatorKind, const CCalcParams& params, const CCalcFactory& factory,
                                  bool& created);
    void BeginAll();
    void AddBarToAll(std::int32_t date, double open, double close, double high, double low, double volume);
    // Ends the pass; the number of requests that were pending for it.
    std::int32_t FinishAll();

    bool FindResult(std::uint64_t key, double& value) const;
    void StoreResult(std::uint64_t key, double value);
    // Empties the cached results; the count of pending requests it held.
    std::int32_t ClearResults();

    std::int32_t GetPeriodKey() const { return periodKey_; }
    const CString& GetSymbol() const { return symbol_; }
    std::int32_t GetPendingCount() const;

  private:
    mutable std::mutex mutex_;
    std::int32_t periodKey_;
    CString symbol_;
    std::unordered_map<std::uint64_t, std::unique_ptr<CCalcBase>> calculators_;
    std::unordered_map<std::uint64_t, double> results_;
    std::int32_t pending_ = 0;
};

class CCalcRegistry {
  public:
    CCalcRegistry();
    ~CCalcRegistry();

    void SetSourceId(std::int32_t id) { sourceId_ = id; }
    std::int32_t GetSourceId() const { return sourceId_; }
    void SetStateTable(std::unique_ptr<CVDBTableHistCalcs> table);
    void SetFactory(CCalcFactory factory);

    // The id of the parameter set with these values, created on first use.
    std::int32_t GetParamsId(const std::int32_t (&values)[5]);
    // The calculator of the field's indicator kind and parameters for the period key; null
    // when the factory has none.
    CCalcBase* GetCalculator(std::int32_t periodKey, const CString& symbol, std::int32_t indicatorKind,
                             const std::int32_t (&values)[5]);
    // The id of the range parameter set (-b, -c, d, 0, 0), with the key's set made current.
    std::int32_t GetRangeParamsId(std::int32_t periodKey, std::int32_t b, std::int32_t c, std::int32_t d,
                                  const CString& symbol);
    bool FindResult(std::int32_t periodKey, std::int32_t fieldId, double& value, std::int32_t b, std::int32_t c,
                    std::int32_t d, const CString& symbol);
    void StoreResult(std::int32_t periodKey, std::int32_t fieldId, double value, std::int32_t b, std::int32_t c,
                     std::int32_t d, const CString& symbol);
    // Empties the set's cached results (its calculators stay); null when the key has none.
    CCalcRefBySymbol* ClearSymbolResults(std::int32_t periodKey);
    // The set of the key, or null.
    CCalcRefBySymbol* FindSet(std::int32_t periodKey);
    // The first set with pending requests, or null.
    CCalcRefBySymbol* FirstPendingSet();
    void RemoveSymbol(std::int32_t periodKey);
    void Clear();

    std::int32_t GetPendingCount() const;
    void SubtractPending(std::int32_t count);

  private:
    CCalcParams& ParamsOf(const std::int32_t (&values)[5], CCalcParams*& last);
    CCalcRefBySymbol& SetOf(std::int32_t periodKey, const CString& symbol);

    mutable std::recursive_mutex mutex_;
    std::int32_t sourceId_ = -1;
    // Sets by key; a key shared by different values after wrap-around chains the sets.
    std::unordered_multimap<std::uint64_t, std::unique_ptr<CCalcParams>> params_;
    CCalcParams* lastParams_ = nullptr;
    CCalcParams* lastRangeParams_ = nullptr;
    std::unordered_map<std::int32_t, std::unique_ptr<CCalcRefBySymbol>> sets_;
    CCalcRefBySymbol* lastSet_ = nullptr;
    std::int32_t nextParamsId_ = 0;
    std::int32_t pending_ = 0;
    std::unique_ptr<CVDBTableHistCalcs> stateTable_;
    CCalcFactory factory_;
};
