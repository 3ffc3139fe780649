#pragma once
// One trading day of intraday bars of one symbol at one bar interval. Bar j lies on slot
// j + Base() of its grid (slot j itself when the day holds a whole grid). `last` is a bar index
// on a rebased (live-form) day and a slot otherwise. A live day is built
// tick by tick; for storage it is compacted to the bars from its first to its last bar with
// data; longer intervals are grouped from the one-minute day.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/intraday_day/intraday_day_block_interface.h"
#include "engine/model/intraday_day/intraday_day_slots.h"

struct CIntradayBar {
    double open = 0;
    double close = 0;
    double high = 0;
    double low = 0;
    double volume = 0;
    double runningVolume = 0;
    double vwap = 0;
    double regularVwap = 0;
    double TypicalPrice() const { return (high + low + close) / 3.0; }
};

class CIntradayDay : public IIntradayDayBlock {
  public:
    // An empty day of 1440 one-minute bars (also the shape a loaded block starts from).
    explicit CIntradayDay(std::int32_t day = 0, const CIntradayDaySlots* slots = nullptr);
    // A copy: `rebase` keeps every bar from the source's first bar on (the live form); without
    // it only the bars from the first to the last bar with data (the stored form).
    static std::unique_ptr<CIntradayDay> Copy(const CIntradayDay& source, bool rebase);
    // The one-minute day grouped into bars of the interval of `slots`.
    static std::unique_ptr<CIntradayDay> Group(const CIntradayDay& oneMinute, const CIntradayDaySlots& slots);

    // IIntradayDayBlock
    int FirstUsedSlot() const override { return first; }
    int UsedCount() const override { return first < 0 ? 0 : LastBarIndex() + 1; }
    int Capacity() const override { return barCount; }
    std::unique_ptr<IIntradayDayBlock> CompactCopy() const override { return Copy(*this, false); }

    void SetSlots(const CIntradayDaySlots* table);
    const CIntradayDaySlots* Slots() const { return slots; }
    // Slot of an OLE date-time on this day's grid; notes the tick's HHMM.
    std::int32_t SlotOfTime(double time);
    // Places a tick; true when it opened a new bar.
    bool AddTick(double time, double price, double runningVolume);
    // The regular-hours bounds, totals and per-bar VWAPs (once per object).
    void ComputeStatistics();
    // Ends a live day: its bar in progress counts as completed.
    void CloseDay();

    // The slot of bar 0: a day of a whole grid starts at slot 0, a shorter one at its first slot.
    std::int32_t Base() const { return barCount >= 1440 ? 0 : std::max(first, 0); }
    // Bar index of `last` whichever form the day has (-1 none).
    std::int32_t LastBarIndex() const;
    std::int32_t BarTime(std::int32_t bar) const;
    // Bar index of an HHMM on this day's grid.
    std::int32_t BarOfHhmm(std::int32_t hhmm) const;
    // The nearest bar at or before `bar` holding data; -1 none.
    std::int32_t BarWithDataAtOrBefore(std::int32_t bar) const;
    bool InRegularHours(std::int32_t bar) const { return bar >= regularFirst && bar < regularEnd; }

    double GetValue(std::int32_t fieldId, std::int32_t bar, std::int32_t requestedBar, std::int32_t kind);
    // The value of a field at an HHMM (negative: counted back from the end); false when no bar
    // is found.
    bool AnswerValue(std::int32_t fieldId, std::int32_t time, std::int32_t kind, std::int32_t periodsBack,
                     double& value);
    // The day's completed bars as CSV lines.
    void AppendCsv(std::string& out) const;

    // Stored fields (the block holds first, last, lastClosed, day, barCount, closedBars and the
    // bars with their present flags).
    std::int32_t lastTickTime = 0;
    std::vector<CIntradayBar> bars;
    std::vector<std::uint8_t> present;
    std::int32_t first = -1;
    std::int32_t last = -1;
    std::int32_t lastClosed = -1;
    std::int32_t nextKeyBar = -1;
    std::int32_t day = 0;
    bool live = false;
    std::int32_t barCount = 0;
    std::int32_t closedBars = -1;
    std::int32_t regularFirst = 0;
    std::int32_t regularEnd = 0;
    std::int32_t regularSlots = 0;
    std::int32_t regularBarsWithData = -1;
    std::int32_t interval = 1;
    bool rebased = false;
    bool requested = false;
    double previousRunningVolume = 0;
    double priorDayRunningVolume = 0;

  private:
    void Resize(std::int32_t count);
    // Adds the bar to copies of the VWAP totals (or to the totals with `commit`) and sets its
    // two VWAPs.
    void UpdateVwap(std::int32_t bar, bool commit);
    void SplitVolume(std::int32_t end);

    const CIntradayDaySlots* slots = nullptr;
    bool statisticsDone_ = false;
    std::int32_t splitPosition_ = -1;
    double splitTotal_ = 0, splitAdjustedTotal_ = 0, splitAdjusted_ = 0, splitNonQualified_ = 0;
    double dayVolume_ = 0, dayTypicalVolume_ = 0, regularVolume_ = 0, regularTypicalVolume_ = 0;
};

// The shared one-minute grid.
const CIntradayDaySlots& OneMinuteSlots();
