#pragma once
// The calculator registry of one historic database: stable ids for parameter sets, one
// calculator set per symbol and period, and the cached results of range statistics and date
// offsets, kept per symbol until new bars of that symbol arrive.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/indicators/calc_ref_by_symbol.h"
#include "engine/indicators/calc_state_store.h"
#include "platform/win/cstring.h"

class CDateIndex;
class CFieldCatalog;
class CVDBTableHistCalcs;

// One parameter set: p0..p4 and its id (from 1, unique within a registry).
struct CCalcParams {
    std::int32_t p[5] = {0, 0, 0, 0, 0};
    std::int32_t id = 0;
    bool SameValues(const std::int32_t (&values)[5]) const;
};

// The symbol's date index of a set key (record id plus period offset); null when none.
using CCalcDateIndexSource = std::function<CDateIndex*(std::int32_t periodKey, const CString& symbol)>;

class CCalcRegistry {
  public:
    CCalcRegistry();
    ~CCalcRegistry();

    void SetSourceId(std::int32_t id) { sourceId_ = id; }
    std::int32_t GetSourceId() const { return sourceId_; }
    // Opens the state store on the database's HistCalcs table (rows of an earlier opening go).
    void SetStateTable(std::unique_ptr<CVDBTableHistCalcs> table);
    void SetCatalog(const CFieldCatalog* catalog) { catalog_ = catalog; }
    void SetDateIndexSource(CCalcDateIndexSource source) { dateIndexSource_ = std::move(source); }
    CCalcStateStore* GetStateStore() const { return stateStore_.get(); }

    // The id of the parameter set with these values, created on first use.
    std::int32_t GetParamsId(const std::int32_t (&values)[5]);
    // The calculator of the field's indicator kind and parameters for the period key, made
    // deferred on first use; null when the field has no calculator class.
    std::shared_ptr<CCalcBase> GetCalculator(std::int32_t periodKey, const CString& symbol,
                                             std::int32_t fieldId, const std::int32_t (&values)[5]);
    // The id of the range parameter set (-b, -c, d, 0, 0), with the key's set made current.
    std::int32_t GetRangeParamsId(std::int32_t periodKey, std::int32_t b, std::int32_t c, std::int32_t d,
                                  const CString& symbol);
    bool FindResult(std::int32_t periodKey, std::int32_t fieldId, double& value, std::int32_t b,
                    std::int32_t c, std::int32_t d, const CString& symbol);
    void StoreResult(std::int32_t periodKey, std::int32_t fieldId, double value, std::int32_t b,
                     std::int32_t c, std::int32_t d, const CString& symbol);
    // Empties the set's cached results (its calculators stay); null when the key has none.
    CCalcRefBySymbol* ClearSymbolResults(std::int32_t periodKey);
    // The set of the key, or null.
    CCalcRefBySymbol* FindSet(std::int32_t periodKey);
    // The first set with calculators waiting for their pass, or null.
    CCalcRefBySymbol* FirstPendingSet();
    void RemoveSymbol(std::int32_t periodKey);
    void Clear();

    std::int32_t GetPendingCount() const;
    void SubtractPending(std::int32_t count);
    // Drops the states cached for longer than ten minutes (after a calculation step).
    void PurgeStale();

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
    std::int32_t nextStateKey_ = 1;
    std::unique_ptr<CCalcStateStore> stateStore_;
    const CFieldCatalog* catalog_ = nullptr;
    CCalcDateIndexSource dateIndexSource_;
};
