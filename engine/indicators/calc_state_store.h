#pragma once
// The state store of one historic database: the rows of its per-symbol calculators, kept in
// memory while recently used, written to the HistCalcs table when a pass ends and read back from
// there when a calculator asks for a state that is no longer cached. Passes run on the
// historical thread while requests read on theirs, so the cache has a lock and a state handed
// out stays alive while its reader holds it, even when a purge drops it meanwhile.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/indicators/calc_base_data.h"

class CVDBTableHistCalcs;

class CCalcStateStore {
  public:
    // How long a state stays cached after it was made or read back, as a fraction of a day.
    static constexpr double kCacheLife = 10.0 / (24.0 * 60.0);

    // Takes the table (may be null: states are then cached only). State keys start again with
    // every opening, so rows left by an earlier opening are removed here: none may stand for
    // a new calculator.
    explicit CCalcStateStore(std::unique_ptr<CVDBTableHistCalcs> table);
    ~CCalcStateStore();
    CCalcStateStore(const CCalcStateStore&) = delete;
    CCalcStateStore& operator=(const CCalcStateStore&) = delete;

    // fresh: a new empty state for the key (replacing any cached one). Otherwise the cached
    // state, or the one read back from HistCalcs; null when there is neither.
    std::shared_ptr<CCalcBaseData> LoadState(std::int32_t stateKey, std::int32_t outputCount, bool fresh);
    // Writes the cached state of the key to HistCalcs unless a row has the key already or the
    // state holds no rows. True when a row was written.
    bool SaveState(std::int32_t stateKey);
    // Forgets the key: its cached state and its row (a calculator that was replaced).
    void DeleteState(std::int32_t stateKey);
    // Drops the states cached for longer than ten minutes, at most once every ten minutes.
    void PurgeStale();
    // Drops every cached state and every row (the registry was cleared).
    void Clear();
    // Deletes the table object and every cached state.
    void Close();

    CVDBTableHistCalcs* Table() const { return table_.get(); }
    size_t CachedCount() const;

  private:
    std::unique_ptr<CVDBTableHistCalcs> table_;
    std::unordered_map<std::int32_t, std::shared_ptr<CCalcBaseData>> cache_;
    // When the next purge is due, in seconds of the monotonic clock (0 before the first look);
    // written under lock_, read before it by the passes that come long before.
    std::atomic<double> nextPurge_{0.0};
    mutable std::mutex lock_;
};
