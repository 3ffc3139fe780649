#include "engine/historic/dbmanager/hist_store_batch.h"

#include "engine/database/framework_error.h"
#include "engine/database/kit/kit_database.h"

CHistStoreBatch::~CHistStoreBatch() { Commit(); }

void CHistStoreBatch::Join() {
    if (open_) return;
    // A transaction someone else opened is joined: the batch then commits it with its own.
    if (!database_.InTransaction())
        jov::database::GuardedCall("begin store batch", [&] { database_.SetJournaled(false); });
    open_ = true;
    openedAt_ = jov::Clock::UtcNow();
}

bool CHistStoreBatch::IsDue() const {
    if (!open_) return false;
    const TimePoint now = jov::Clock::UtcNow();
    return now < openedAt_ || now - openedAt_ >= kLongestOpen;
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
        !database_.InTransaction() || jov::database::GuardedCall("commit store batch", false, [&] {
            database_.SetJournaled(true);
            return true;
        });
    if (!committed) database_.Rollback();
    std::vector<Steps> steps = std::move(steps_);
    steps_.clear();
    for (Steps& step : steps) {
        const std::function<void()>& run = committed ? step.done : step.undone;
        if (run) run();
    }
    return committed;
}
