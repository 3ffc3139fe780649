#pragma once
// The engine's status logs: one per real-time source (TD Ameritrade's stream and snapshots
// share one), one per historic source, one for FinDynamics and the main log (9999). The logs
// live in place for the whole process and the table from ids to logs is fixed, so looking a log
// up needs no lock.

#include <array>
#include <vector>

#include "engine/core/status_item.h"

inline constexpr int kMainStatusLog = 9999;

class CStatusLogMap {
  public:
    static constexpr int kLogCount = 56;

    CStatusLogMap();
    CStatusLogMap(const CStatusLogMap&) = delete;
    CStatusLogMap& operator=(const CStatusLogMap&) = delete;

    // The log of a source id, or null for an id without one (4, 10, 1014, 1026, 0, ...).
    CStatusItem* GetStatusLog(int id);

    // Every log once, in the order of the table (real-time, historic, FinDynamics, main).
    const std::vector<CStatusItem*>& GetAllLogs() const { return all_; }
    // The first id under which a log is kept (for the shared TD Ameritrade log: 9).
    int GetLogId(const CStatusItem* log) const;

  private:
    std::array<CStatusItem, kLogCount> logs_;
    std::vector<CStatusItem*> all_;
};
