#pragma once
// The wakes asked of a worker thread from other threads. Many wakes share one posted message,
// and the message carries every kind asked before it was taken: a plain wake (the engine's
// "history ready") that comes while a wake for connects waits must still run a pass, although
// the connects' topics may have been filed by a pass already.

#include <atomic>

class CWorkerWakeRequests {
  public:
    struct Asked {
        bool tick = false;
        bool settle = false;
    };

    // Notes a wake; true when the caller must post a message for it (none is waiting yet).
    bool Ask(bool settle) {
        (settle ? m_bSettleAsked : m_bTickAsked).store(true);
        return !m_bPosted.exchange(true);
    }
    // The posted message could not be sent: the next wake posts again.
    void PostFailed() { m_bPosted.store(false); }
    // Called as the message is handled: what was asked since the last take. The message is
    // marked taken first, so a wake asked from here on posts a message of its own.
    Asked Take() {
        m_bPosted.store(false);
        Asked asked;
        asked.tick = m_bTickAsked.exchange(false);
        asked.settle = m_bSettleAsked.exchange(false);
        return asked;
    }

  private:
    std::atomic<bool> m_bPosted{false};
    std::atomic<bool> m_bTickAsked{false};
    std::atomic<bool> m_bSettleAsked{false};
};
