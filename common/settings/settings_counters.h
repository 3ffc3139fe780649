#pragma once
// Settings change counters: one 32-bit counter per data source and three general change counts
// that clients compare with what they saw last (request code 2000) to learn that a default
// source, a source's settings or its stored history changed. Every slot is incremented and read
// atomically; no lock spans several slots. The counters start afresh with every engine process.

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/win/win_types.h"

class CSettingsCounters {
  public:
    static constexpr int kSlotCount = 143;

    // Slots of the block.
    static constexpr int kDefaultRealtimeCounterSlot = 0;   // real-time source 0; never bumped
    static constexpr int kDefaultHistoricCounterSlot = 23;  // historic id 1000; never bumped
    static constexpr int kHistoricSlotOffset = 977;         // historic id 1001 is slot 24
    static constexpr int kFundamentalsSlotOffset = 1876;    // id 2000 is slot 124
    static constexpr int kDefaultRealtimeSourceSlot = 138;  // id of the default real-time source
    static constexpr int kDefaultHistoricSourceSlot = 139;  // id of the default historic source
    static constexpr int kHistoricalDataChangeSlot = 140;
    static constexpr int kGeneralPreferencesChangeSlot = 141;
    static constexpr int kSettingsChangeSlot = 142;

    // The initial values: source counters 2, the two unreported sets 1, default ids 0 and 1000,
    // change counts 0; flag bytes 1 and 0.
    CSettingsCounters();
    CSettingsCounters(const CSettingsCounters&) = delete;
    CSettingsCounters& operator=(const CSettingsCounters&) = delete;

    // 0 for a slot outside the block.
    std::uint32_t Get(int slot) const;
    // Adds 1, wrapping at 2^32; a slot outside the block is left alone.
    void Increment(int slot);
    // Stores a value a client read from the engine; a slot outside the block is left alone.
    void Set(int slot, std::uint32_t value);

    // A client's copy of the engine's counters: the answer cells (cell 1) of a request of code
    // 2000, each read as a number, go back into the slots the engine answered them from (see
    // SettingsCounterSlotOfRow). Rows the request lacks read as 0.
    template <class RequestArray>
    void ReadAnswer(const RequestArray& request);

    // The default sources in their numberings, as GetSourceIdByName gives them (-1 when the
    // name is unknown).
    void SetDefaultRealtimeSource(int sourceId) { Store(kDefaultRealtimeSourceSlot, sourceId); }
    void SetDefaultHistoricSource(int sourceId) { Store(kDefaultHistoricSourceSlot, sourceId); }
    int GetDefaultRealtimeSource() const { return static_cast<int>(Get(kDefaultRealtimeSourceSlot)); }
    int GetDefaultHistoricSource() const { return static_cast<int>(Get(kDefaultHistoricSourceSlot)); }

    void AddHistoricalDataChange() { Increment(kHistoricalDataChangeSlot); }
    void AddGeneralPreferencesChange() { Increment(kGeneralPreferencesChangeSlot); }
    void AddSettingsChange() { Increment(kSettingsChangeSlot); }

    // Two flag bytes that follow the slots; the engine's start-up sets both to 1.
    BYTE firstFlag = 1;
    BYTE secondFlag = 0;

  private:
    void Store(int slot, int value);

    std::array<std::atomic<std::uint32_t>, kSlotCount> slots_;
};

// Increments the counter or counters of one source: a real-time id (1 to 22) its own slot, a
// historic id its slot (1002 to 1006 also their real-time partner's), 2000 to 2005 theirs, and
// id 0 every source counter but those of the defaults and of id 2000. Other ids change nothing.
void BumpSettingsCounter(CSettingsCounters& counters, int sourceId);

// One answer cell of a request of code 2000.
struct SettingsCounterAnswer {
    bool present = false;  // the row belongs to the answer
    bool isInt = false;    // written as a 32-bit integer (rows 1 to 3), else as a double
    std::int32_t intValue = 0;
    double number = 0.0;
};

inline constexpr int kSettingsCounterAnswerRows = 71;
// A client that asks with one row more learns in that row (a double, as an unsigned 32-bit
// number) the engine's quote change sequence, which moves whenever any quote changes; clients
// asking with 71 rows get the answer they always got.
inline constexpr int kQuoteChangeSequenceRow = kSettingsCounterAnswerRows + 1;

// The answer of row 1 to 71: the three change counts, then the counter of the default real-time
// source and those of sources 1 to 22, the counter of the default historic source and those of
// 1001 to 1038, and those of 2001 to 2006. A default source id that names no counter of its
// numbering answers 0.
SettingsCounterAnswer GetSettingsCounterAnswer(const CSettingsCounters& counters, int row);

// The slot a client keeps the answer of row 1 to 71 in: rows 1 to 3 the three change counts
// (140 to 142), row 4 the default real-time source's counter (slot 0), rows 5 to 65 slots 1 to
// 61 (row 27 the default historic source's counter in slot 23), rows 66 to 71 slots 125 to 130.
// -1 for any other row.
int SettingsCounterSlotOfRow(int row);

// An answer cell read as a number (an integer or a double) as the counter it carries: the
// 32-bit pattern of the whole number; 0 for a number that is no counter (not finite, or beyond
// 64 bits).
std::uint32_t SettingsCounterFromAnswer(double number);

template <class RequestArray>
void CSettingsCounters::ReadAnswer(const RequestArray& request) {
    for (int row = 1; row <= kSettingsCounterAnswerRows; ++row)
        Set(SettingsCounterSlotOfRow(row), SettingsCounterFromAnswer(request.GetRowNumber(row)));
}

// Writes the counters into the answer cells (cell 1) of rows 1 to 71 of a request of code 2000
// through the request array's cell writers; rows the array lacks are left to the writers, which
// skip them. Nothing else of the request is touched.
template <class RequestArray>
void AnswerSettingsCounters(const CSettingsCounters& counters, RequestArray& request) {
    for (int row = 1; row <= kSettingsCounterAnswerRows; ++row) {
        const SettingsCounterAnswer answer = GetSettingsCounterAnswer(counters, row);
        if (!answer.present) continue;
        if (answer.isInt)
            request.SetAnswerInt(row, answer.intValue);
        else
            request.SetAnswerNumber(row, answer.number);
    }
}
