#pragma once
// Turns a database's journal off for a job that writes many rows (one transaction around its
// writes) and on again when the job ends, also when it ends early. Joins a transaction that is
// already open.

#include "engine/database/database.h"
#include "engine/database/framework_error.h"
#include "engine/database/kit/kit_database.h"

class CJournalOffScope {
  public:
    explicit CJournalOffScope(CVDBDatabase& database) : kit_(database.Kit()) {
        if (kit_ && !kit_->InTransaction())
            owns_ = jov::database::GuardedCall("journal off", false, [&] {
                kit_->SetJournaled(false);
                return true;
            });
    }
    ~CJournalOffScope() {
        if (owns_) jov::database::GuardedCall("journal on", [&] { kit_->SetJournaled(true); });
    }
    CJournalOffScope(const CJournalOffScope&) = delete;
    CJournalOffScope& operator=(const CJournalOffScope&) = delete;

  private:
    jov::database::kit::KitDatabase* kit_;
    bool owns_ = false;
};
