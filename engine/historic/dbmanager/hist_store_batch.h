#pragma once
// The retrievals a source stores one after another share one transaction for a short time: a
// commit per symbol would write its log frames and sync for each, where one commit for all of
// them writes each changed page once. What the rest of the engine learns of a stored symbol
// (its update count, that its retrieval is back) is told only once the transaction committed,
// so nobody is told of bars that a crash could still take away; a commit that fails rolls the
// whole batch back and its symbols are fetched again.

#include <chrono>
#include <functional>
#include <vector>

#include "platform/win/monotonic_clock.h"

namespace jov::database::kit {
class KitDatabase;
}

class CHistStoreBatch {
  public:
    using TimePoint = jov::MonotonicClock::time_point;
    // How long a batch stays open at most once a store found it due: a crash loses no more than
    // the retrievals of that time, and a reader waiting on the database waits little.
    static constexpr std::chrono::milliseconds kLongestOpen{250};

    explicit CHistStoreBatch(jov::database::kit::KitDatabase& database) : database_(database) {}
    ~CHistStoreBatch();
    CHistStoreBatch(const CHistStoreBatch&) = delete;
    CHistStoreBatch& operator=(const CHistStoreBatch&) = delete;

    // Before a store: opens the batch's transaction unless one is open.
    void Join();
    bool IsOpen() const { return open_; }
    // Open for kLongestOpen or longer (or the clock was set back meanwhile).
    bool IsDue() const;
    // A step that runs once the batch's stores are committed; `undo` runs instead when the
    // commit failed and the stores were rolled back.
    void AfterCommit(std::function<void()> step, std::function<void()> undo);
    // Ends the batch: commits and runs the steps (true), or rolls back and runs the undo steps
    // (false). True when no batch was open.
    bool Commit();
    // Ends the batch without keeping its stores (one of them could not be written whole): rolls
    // back and runs the undo steps.
    void Abandon();

  private:
    // Ends the batch: the steps, or their undo steps.
    void RunSteps(bool committed);

    struct Steps {
        std::function<void()> done;
        std::function<void()> undone;
    };

    jov::database::kit::KitDatabase& database_;
    bool open_ = false;
    // Whether the batch began the transaction (else its caller's transaction was joined).
    bool owns_ = false;
    TimePoint openedAt_{};
    std::vector<Steps> steps_;
};
