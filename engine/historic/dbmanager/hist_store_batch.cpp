#include "engine/historic/dbmanager/hist_store_batch.h"

#include "engine/database/framework_error.h"
#include "engine/database/kit/kit_database.h"

CHistStoreBatch::~CHistStoreBatch() { Commit(); }

void CHistStoreBatch::Join() {
    if (open_) return;
    // A transaction its caller opened is joined and left to that caller to commit.
    owns_ = !database_.InTransaction() && jov::database::GuardedCall("begin store batch", false, [&] {
        database_.SetJournaled(false);
        return true;
    });
    open_ = true;
    openedAt_ = jov::MonotonicClock::Now();
}

bool CHistStoreBatch::IsDue() const {
    if (!open_) return false;
    return jov::MonotonicClock::Now() - openedAt_ >= kLongestOpen;
}

void CHistStoreBatch::AfterCommit(std::function<void()> step, std::function<void()> undo) {
    steps_.push_back({std::move(step), std::move(undo)});
}

bool CHistStoreBatch::Commit() {
    if (!open_) return true;
    open_ = false;
    // A writer that committed the open transaction meanwhile (a truncation) committed the
    // batch's stores with its own.
    const bool committed =
        !owns_ || !database_.InTransaction() || jov::database::GuardedCall("commit store batch", false, [&] {
            database_.SetJournaled(true);
            return true;
        });
    if (!committed) database_.Rollback();
    RunSteps(committed);
    return committed;
}

void CHistStoreBatch::Abandon() {
    if (!open_) return;
    open_ = false;
    if (owns_) database_.Rollback();
    RunSteps(false);
}

void CHistStoreBatch::RunSteps(bool committed) {
    owns_ = false;
    std::vector<Steps> steps = std::move(steps_);
    steps_.clear();
    for (Steps& step : steps) {
        const std::function<void()>& run = committed ? step.done : step.undone;
        if (run) run();
    }
}
