#pragma once
// One transaction around the writes of a Norgate load, committed every so many rows and at the
// end, so that a long load neither holds one huge transaction nor pays a commit per row. Joins a
// transaction that is already open.

#include <cstdint>

#include "engine/database/framework_error.h"
#include "engine/database/kit/kit_database.h"

class CNorgateWriteTransaction {
  public:
    static constexpr std::int32_t kCommitEvery = 1000;

    explicit CNorgateWriteTransaction(jov::database::kit::KitDatabase* kit) : kit_(kit) { Begin(); }
    ~CNorgateWriteTransaction() { End(); }
    CNorgateWriteTransaction(const CNorgateWriteTransaction&) = delete;
    CNorgateWriteTransaction& operator=(const CNorgateWriteTransaction&) = delete;

    void RowDone() {
        if (!owns_ || ++rows_ < kCommitEvery) return;
        End();
        Begin();
    }

  private:
    void Begin() {
        rows_ = 0;
        if (kit_ && !kit_->InTransaction())
            owns_ = jov::database::GuardedCall("journal off", false, [&] {
                kit_->SetJournaled(false);
                return true;
            });
    }
    void End() {
        if (owns_) jov::database::GuardedCall("journal on", [&] { kit_->SetJournaled(true); });
        owns_ = false;
    }

    jov::database::kit::KitDatabase* kit_;
    bool owns_ = false;
    std::int32_t rows_ = 0;
};
