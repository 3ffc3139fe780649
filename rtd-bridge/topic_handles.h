#pragma once
// CTopicHandles: the numbers by which a worker's engine requests name its topics. Each item row
// carries the handle of its topic (cell 8) and of the topic's period entry (cell 9), and the
// engine returns both unchanged; the answer finds its topic through this table. A number that
// comes back from the other process is only ever a key: one the table never handed out, or one
// whose topic is gone, finds nothing, so it can never become a pointer.
//
// Beside the topic the entry keeps what the worker knows of the topic's answers: the answer
// state, the last compare result, the awaiting mark and the value last stored. The table also
// keeps, for each symbol entry, how many of its topics await a real answer and which ones a pass
// for the waiting topics still asks, so that such a pass finds them without going through every
// topic the symbol holds.
//
// One table per worker, used only on the worker's thread.

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "platform/com/ole_types.h"
#include "platform/win/cstring.h"

class CTopicInfo;
class CRTDDataByPeriod;
class CRTDDataBySymbol;

struct CTopicAnswerState {
    // 1 waiting for the first answer, 2 pending (ask again), 3 answered, 5 skip (no value yet).
    static constexpr int kWaiting = 1;
    static constexpr int kPending = 2;
    static constexpr int kAnswered = 3;
    static constexpr int kSkip = 5;

    CTopicInfo* topic = nullptr;
    int list = 0;  // the period list of its symbol entry that the topic is filed in
    int answerState = kWaiting;
    int compareResult = 0;  // 0 none yet, 1 changed, 2 unchanged, 3 unchanged twice
    bool awaiting = true;   // still needs a real answer
    bool hasValue = false;
    bool isText = false;
    double number = 0.0;
    CString text;

    // A final answer has been compared: a pass for the waiting topics leaves the topic alone.
    bool IsSettled() const { return compareResult > 0 && answerState == kAnswered; }
};

class CTopicHandles {
  public:
    // The largest handle: every handle is a whole number that a double holds exactly.
    static constexpr std::uint32_t kMaxHandle = 0x7fffffff;

    // Hands out a handle for a topic filed in the period list given (its entry starts waiting
    // and awaiting); the same topic keeps its handle.
    std::uint32_t Add(CTopicInfo* topic, int list = 0);
    // The handle of a period entry (made on first use).
    std::uint32_t PeriodHandle(CRTDDataByPeriod* period);
    void Remove(CTopicInfo* topic);
    void RemovePeriod(CRTDDataByPeriod* period);

    CTopicAnswerState* Find(CTopicInfo* topic);
    std::uint32_t HandleOf(CTopicInfo* topic) const;
    // The entry a request cell names: a VT_I4 or VT_R8 holding a whole number the table handed
    // out; null for anything else.
    CTopicAnswerState* Resolve(const VARIANT& cell);
    CRTDDataByPeriod* ResolvePeriod(const VARIANT& cell) const;

    std::size_t Size() const { return m_byHandle.size(); }
    // Topics of one index that still await a real answer (the holder pass skips an index
    // without any when its counter has not moved).
    int AwaitingCount(const void* index) const;
    // Topics of one symbol entry that await a real answer.
    int SymbolAwaitingCount(const CRTDDataBySymbol* symbol) const;
    void SetAwaiting(CTopicAnswerState& entry, bool awaiting);
    // The entries of one symbol entry that are not settled, in no order.
    const std::unordered_set<CTopicAnswerState*>& Unsettled(const CRTDDataBySymbol* symbol) const;
    // An answer was read into the entry: it may have settled, or no longer be.
    void NoteAnswer(CTopicAnswerState& entry);

  private:
    struct SymbolTally {
        int awaiting = 0;
        std::unordered_set<CTopicAnswerState*> unsettled;
    };
    static bool HandleFromCell(const VARIANT& cell, std::uint32_t& handle);
    std::uint32_t Next();
    static const void* IndexOf(CTopicInfo* topic);
    static const CRTDDataBySymbol* SymbolOf(CTopicInfo* topic);
    void CountAwaiting(CTopicInfo* topic, int change);
    // Forgets a symbol entry's tally once nothing is left in it.
    void DropIfEmpty(const CRTDDataBySymbol* symbol);

    std::uint32_t m_nNext = 0;
    std::unordered_map<std::uint32_t, CTopicAnswerState> m_byHandle;
    std::unordered_map<const CTopicInfo*, std::uint32_t> m_byTopic;
    std::unordered_map<std::uint32_t, CRTDDataByPeriod*> m_periodByHandle;
    std::unordered_map<const CRTDDataByPeriod*, std::uint32_t> m_handleByPeriod;
    std::unordered_map<const void*, int> m_awaiting;
    std::unordered_map<const CRTDDataBySymbol*, SymbolTally> m_symbols;
};
