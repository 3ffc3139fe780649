#pragma once
// The index slots of the four data workers of an RTD server. The workers' passes (filing new
// topics, asking the engine, queuing changes) belong to the server that runs them; what lives
// here is what the topic store relies on: each worker's change set, its stop flags, and the slot
// operations that find or create the source index a new topic is filed in.

#include <array>
#include <atomic>
#include <memory>

#include "common/rtd/rtd_indexes.h"
#include "platform/win/cstring.h"

class CGlobalOptionsLite;

// Worker kinds, as the workers report them.
inline constexpr int kWorkerDay = 0;
inline constexpr int kWorkerHistoric = 1;
inline constexpr int kWorkerOther = 2;
inline constexpr int kWorkerHistoricIntraDay = 5;

class CRTDDataThreadBase {
  public:
    CRTDDataThreadBase(int kind, const CGlobalOptionsLite* options) : m_nKind(kind), m_pOptions(options) {}
    virtual ~CRTDDataThreadBase() = default;
    CRTDDataThreadBase(const CRTDDataThreadBase&) = delete;
    CRTDDataThreadBase& operator=(const CRTDDataThreadBase&) = delete;

    int GetKind() const { return m_nKind; }
    CRTDChangeSet& ChangeSet() { return m_changeSet; }
    void SetRefreshState(std::atomic<int>* state) { m_pRefreshState = state; }
    std::atomic<int>* GetRefreshState() const { return m_pRefreshState; }

    // Both stop flags are set by the store when it ends; the worker's pass looks at them.
    void RequestStop() {
        m_bStop1.store(true);
        m_bStop2.store(true);
    }
    bool IsStopRequested() const { return m_bStop1.load() || m_bStop2.load(); }
    // Whether the worker's thread has ended; a worker without a thread of its own has.
    virtual bool HasEnded() const { return true; }
    // New topics wait for the worker: its pass starts now rather than at its next tick. A
    // worker without a thread of its own has nothing to wake.
    virtual void Wake() {}
    // The same for topics being connected: the pass waits a moment for the rest of the burst.
    virtual void WakeAfterConnects() { Wake(); }

    // Frees every index of the worker's slots.
    virtual void FreeIndexes() = 0;
    // Calls f on every index that exists, in slot order.
    template <class F>
    void ForEachIndex(F f) {
        for (auto& slot : SlotsView())
            if (slot) f(*slot);
    }

  protected:
    // A slot's index is made on first use by the thread that connects topics and read by the
    // worker's own thread, so the pointer is published atomically and made at most once.
    class Slot {
      public:
        Slot() = default;
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot() { reset(); }
        CRTDSourceIndex* get() const { return m_index.load(std::memory_order_acquire); }
        explicit operator bool() const { return get() != nullptr; }
        CRTDSourceIndex& operator*() const { return *get(); }
        CRTDSourceIndex* operator->() const { return get(); }
        // Installs the index unless another thread installed one first; the slot's index.
        CRTDSourceIndex* Install(std::unique_ptr<CRTDSourceIndex> made) {
            CRTDSourceIndex* expected = nullptr;
            if (m_index.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel))
                return made.release();
            return expected;
        }
        void reset() { delete m_index.exchange(nullptr, std::memory_order_acq_rel); }

      private:
        std::atomic<CRTDSourceIndex*> m_index{nullptr};
    };
    struct SlotRange {
        Slot* first;
        Slot* last;
        Slot* begin() const { return first; }
        Slot* end() const { return last; }
    };
    virtual SlotRange SlotsView() = 0;

    // The index of a slot, created on first use.
    CRTDSourceIndex* Ensure(Slot& slot, const CString& name, int sourceCode);
    // Whether the catalogue's entry of the field carries the live mark.
    bool IsLiveCapable(int fieldId) const;
    static void Free(Slot& slot);

    const int m_nKind;
    const CGlobalOptionsLite* m_pOptions;
    CRTDChangeSet m_changeSet;
    std::atomic<int>* m_pRefreshState = nullptr;
    std::atomic<bool> m_bStop1{false};
    std::atomic<bool> m_bStop2{false};
};

class CRTDDataThreadDay : public CRTDDataThreadBase {
  public:
    static constexpr int kRealtimeSlots = 23;
    static constexpr int kHistoricTypeSlots = 18;
    explicit CRTDDataThreadDay(const CGlobalOptionsLite* options) : CRTDDataThreadBase(kWorkerDay, options) {}

    CRTDSourceIndex* IndexForSource(const CString& name, int sourceCode, int requestKind, int fieldId,
                                    int p0);
    CRTDSourceIndex* IndexForHistoricType(const CString& name, int sourceCode, int requestKind, int fieldId,
                                          int p0);
    // The historic-type slot of a historic source code; -1 when it has none.
    static int HistoricTypeSlot(int sourceCode);
    void FreeIndexes() override;

  protected:
    SlotRange SlotsView() override { return {m_slots.data(), m_slots.data() + m_slots.size()}; }

  private:
    // Real-time slots first, then the historic-type slots.
    std::array<Slot, kRealtimeSlots + kHistoricTypeSlots> m_slots;
};

class CRTDDataThreadHistoric : public CRTDDataThreadBase {
  public:
    static constexpr int kSlots = 39;
    explicit CRTDDataThreadHistoric(const CGlobalOptionsLite* options)
        : CRTDDataThreadBase(kWorkerHistoric, options) {}
    CRTDSourceIndex* IndexForSource(const CString& name, int sourceCode, int requestKind, int fieldId,
                                    int p0);
    void FreeIndexes() override;
    CRTDSourceIndex* SlotIndex(int slot) { return m_slots[static_cast<std::size_t>(slot)].get(); }

  protected:
    SlotRange SlotsView() override { return {m_slots.data(), m_slots.data() + m_slots.size()}; }

  private:
    std::array<Slot, kSlots> m_slots;
};

class CRTDDataThreadHistoricIntraDay : public CRTDDataThreadBase {
  public:
    static constexpr int kSlots = 39;
    explicit CRTDDataThreadHistoricIntraDay(const CGlobalOptionsLite* options)
        : CRTDDataThreadBase(kWorkerHistoricIntraDay, options) {}
    CRTDSourceIndex* IndexForSource(const CString& name, int sourceCode, int requestKind, int fieldId,
                                    int p0);
    void FreeIndexes() override;

  protected:
    SlotRange SlotsView() override { return {m_slots.data(), m_slots.data() + m_slots.size()}; }

  private:
    std::array<Slot, kSlots> m_slots;
};

class CRTDDataThreadOther : public CRTDDataThreadBase {
  public:
    static constexpr int kCodeSlots = 7;
    static constexpr int kPseudoCode = 3000;
    explicit CRTDDataThreadOther(const CGlobalOptionsLite* options)
        : CRTDDataThreadBase(kWorkerOther, options) {}
    CRTDSourceIndex* IndexForTopic(const CString& name, int sourceCode, int requestKind, int fieldId, int p0);
    void FreeIndexes() override;

    CRTDSourceIndex* NotValidIndex() { return m_slots[kNotValid].get(); }
    CRTDSourceIndex* GenericIndex() { return m_slots[kGeneric].get(); }

  protected:
    SlotRange SlotsView() override { return {m_slots.data(), m_slots.data() + m_slots.size()}; }

  private:
    static constexpr std::size_t kNotValid = kCodeSlots;
    static constexpr std::size_t kGeneric = kCodeSlots + 1;
    std::array<Slot, kCodeSlots + 2> m_slots;
};

// Whether the catalogue entry of a field carries the live mark (its current value can come from
// the real-time path); a field without an entry is not live-capable.
bool IsLiveCapableField(const CGlobalOptionsLite* options, int fieldId);

// The generic field ids that the Other worker answers for every kind-0 request.
bool IsGenericHistoryField(int fieldId);
