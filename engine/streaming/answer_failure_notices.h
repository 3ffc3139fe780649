#pragma once
// CAnswerFailureNotices: which failures of a poller's answers its status log has been told of
// since the last answer that served quotes. A provider that keeps failing the same way (every
// request given up at its bound, every answer refused with the same status, every answer that
// cannot be read) is told once, not at every poll; an answer that serves ends the run, and the
// next failure is told again. The notices belong to one thread, the poller's.

#include <utility>
#include <vector>

class CAnswerFailureNotices {
  public:
    enum class Kind {
        kTransfer,    // given up at its bound, cut off, its certificate refused
        kRefusal,     // refused by its HTTP status (the detail)
        kUnreadable,  // an answer that cannot be read
    };

    // Whether this failure (a refusal: with its status) is the first of its kind in the run;
    // it counts as told from now on.
    bool IsFirst(Kind kind, int detail = 0);
    // An answer served: every failure is told again.
    void EndRun() { told_.clear(); }

  private:
    std::vector<std::pair<Kind, int>> told_;
};
