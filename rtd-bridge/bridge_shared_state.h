#pragma once
// CBridgeSharedState: what the bridge's threads share. The application thread writes the engine
// handle (from Excel's control topic) and the stop flag; the data thread writes the engine's
// change counters; the workers read all of them on their ticks. Every field that crosses
// threads is an atomic.

#include <array>
#include <atomic>
#include <cstdint>

#include "common/rtd/rtd_client_context.h"
#include "common/settings/settings_counters.h"
#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

class CBridgeEngine;
class CGlobalOptionsLite;

// The engine's answers to the change-counter request (code 2000): 71 counter rows, and the
// engine's quote change sequence in the row after them.
class CBridgeCounters {
  public:
    static constexpr int kRows = kQuoteChangeSequenceRow;
    // Rows 1-3: the process-wide counters; then 23 live sources, 39 historical sources
    // (1000-1038) and the AAII and FinDynamics sources (2000-2005).
    static constexpr int kFirstLiveRow = 4;
    static constexpr int kFirstHistoricRow = 27;
    static constexpr int kFirstFundamentalsRow = 66;

    void Set(int row, std::uint32_t value) {
        if (row >= 1 && row <= kRows) m_rows[static_cast<std::size_t>(row - 1)].store(value);
    }
    std::uint32_t Get(int row) const {
        return row >= 1 && row <= kRows ? m_rows[static_cast<std::size_t>(row - 1)].load() : 0;
    }
    // The counter of a source id in any numbering; 0 for an id without one.
    std::uint32_t ForSource(int sourceId) const;
    // The quote change sequence of the last answer; false when the engine did not tell it.
    bool QuoteChanges(std::uint32_t& sequence) const {
        sequence = Get(kQuoteChangeSequenceRow);
        return m_sequenceKnown.load();
    }

    // Asks the engine for every row; false (and nothing changed) when it did not answer.
    bool Fetch(CBridgeEngine& engine);
    // Some fetch has been answered: the rows are the engine's, not the zeros of a young bridge.
    bool IsKnown() const { return m_known.load(); }

  private:
    std::array<std::atomic<std::uint32_t>, kRows> m_rows{};
    std::atomic<bool> m_sequenceKnown{false};
    std::atomic<bool> m_known{false};
};

struct CBridgeSharedState {
    // An engine that leaves the bridge's calls unanswered this long counts as not running (as a
    // window counts as not responding after five seconds).
    static constexpr int kEngineSilenceMs = 4000;

    CGlobalOptionsLite* options = nullptr;
    // The client name every engine client of the process signs on with.
    CString clientName;
    // Symbol uses and the application's engine link, as the topic store sees them. Touched only
    // on the application thread (ConnectData) and read by the workers as the keys of their
    // symbol entries, which live as long as the context.
    CRTDClientContext context;
    // The handle Excel's control topic handed over; the data threads sign on once it is above 0.
    std::atomic<int> engineHandle{0};
    std::atomic<bool> stop{false};
    // Set once the application's own engine client has tried to connect (ServerStart). The data
    // threads connect only after it: the first connection may start the engine, and clients that
    // raced to start it would each launch a process of their own.
    std::atomic<bool> engineStarted{false};
    CBridgeCounters counters;
    // The data thread, which a worker wakes when it has new values ready; 0 before it runs.
    std::atomic<DWORD> dataThreadId{0};
    // Values wait for RefreshData: the data thread checks now (and tells Excel) rather than at
    // its next tick.
    void WakeDataThread() const;
    // The data thread's last probe of the engine: 1 answered, 0 unanswered after the engine had
    // been reached, -1 before either.
    std::atomic<int> engineProbe{-1};

    // Connects one of the bridge's engine clients. An engine found that leaves the sign-on
    // unanswered is noted: until it answers, its silence counts from then.
    bool ConnectEngine(CBridgeEngine& engine);
    // An engine has been found that has not answered yet, and not for kEngineSilenceMs: it may
    // be starting, and a topic that waits for data waits for it.
    bool EngineMayStillAnswer() const;
    // The engine found has not answered for kEngineSilenceMs: it counts as not running.
    bool EngineSilentTooLong() const;
    // The engine answered: its silence, if any, has ended.
    void NoteEngineAnswered() { engineUnansweredSince.store(0); }

  private:
    // 0, or since when (GetTickCount64) the engine that some thread found has not answered.
    std::atomic<unsigned long long> engineUnansweredSince{0};
};
