#pragma once
// The intraday days of one symbol at one bar interval: the stored days, the live days that
// ended while the engine ran, and the live day. Sorted bar keys (day x 10000 + HHMM) address
// bars across days by date and time, by counting back, or over a range.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/historic/intraday/intraday_calculators.h"
#include "engine/model/intraday_day/intraday_day.h"
#include "platform/win/cstring.h"

class CFieldAnswer;

// What an intraday request asks for: the key kind (0 regular hours, 1 all bars, 2 regular hours
// with data, 3 bars with data), the day (0 the live day, negative counted back) and the range of
// a range statistic.
struct CIntradayQuery {
    std::int32_t kind = 1;
    std::int32_t day = 0;
    std::int32_t periodsBack = 0;
    std::int32_t priceKind = 0;
    std::int32_t rangeStartDay = 0;
    std::int32_t rangeStartTime = 0;
    std::int32_t rangeEndDay = 0;
    std::int32_t rangeEndTime = 0;
    // The indicator kind of the field and its five parameters.
    std::int32_t indicatorKind = 0;
    std::int32_t parameters[5] = {0, 0, 0, 0, 0};
};

class CIntradayDayByInterval {
  public:
    // The one-minute store of a symbol.
    CIntradayDayByInterval(std::int32_t realtimeSourceId, const CString& symbol);
    // The store of `interval` minutes grouped from the one-minute store.
    CIntradayDayByInterval(const CIntradayDayByInterval& oneMinute, std::int32_t interval);

    // Takes the day: today's day becomes the live day, any other a stored day.
    void AddDay(std::unique_ptr<CIntradayDay> day);
    void RebuildKeys();
    // Publishes the keys of the live day's newly completed bars.
    void UpdateLiveKeys();
    // Closes the live day and starts an empty one for `day`.
    void RollToNewDay(std::int32_t day);
    // Places a tick on the live day (rolling over first when it lies on a later day); true when
    // it opened a new bar.
    bool AddTick(double time, double price, double runningVolume);

    // The day object of a bar, its HHMM and how many keys follow it (itself included).
    CIntradayDay* FindBar(std::int32_t day, std::int32_t time, std::int32_t kind, std::int32_t& hhmm,
                          std::int32_t& countToEnd);
    // One bar of a walk over the kind's keys. `position` -1 starts at the first key, -2 at the
    // live day's first bar (for kinds other than 1 not before regular hours), -4 at the live
    // day's newest key, -3 gives nothing; any other position moves to the next key and is
    // updated. False past the end.
    struct CWalkBar {
        std::int32_t day = 0;
        std::int32_t hhmm = 0;
        double open = 0, close = 0, high = 0, low = 0, volume = 0;
    };
    bool NextBar(std::int32_t kind, std::int32_t& position, CWalkBar& bar);
    // Answers a field at a time; true when the answer changed.
    bool Answer(std::int32_t fieldId, std::int32_t time, const CIntradayQuery& query, CFieldAnswer& answer);
    void WriteLiveDayCsv();
    CString LiveCsvPath() const;

    std::mutex& Lock() { return mutex_; }
    std::int32_t Interval() const { return interval_; }
    std::int32_t LiveDayNumber() const { return liveDayNumber_; }
    CIntradayDay* LiveDay() const { return live_.get(); }
    bool HasLiveDay() const { return hasLiveDay_; }
    void SetHasLiveDay(bool on) { hasLiveDay_ = on; }
    bool HasStoredDays() const { return !stored_.empty(); }
    bool HoldsDay(std::int32_t day) const { return stored_.count(day) || rolled_.count(day); }
    const std::vector<std::int32_t>& Days() const { return days_; }
    const std::vector<std::int32_t>& Keys(std::int32_t kind) const;
    const CIntradayDaySlots& Slots() const { return *slots_; }
    // Every day the store holds, by day number (the live day last).
    std::vector<const CIntradayDay*> DaysInOrder() const;
    // The day object of a day number (live, stored or rolled over); null when none.
    CIntradayDay* DayObject(std::int32_t day) const;

  private:
    void AddKeysOf(const CIntradayDay& day, std::int32_t from, std::int32_t to, bool feed);
    bool AnswerRange(std::int32_t fieldId, const CIntradayQuery& query, CFieldAnswer& answer);
    bool AnswerIndicator(std::int32_t fieldId, std::int32_t countToEnd, const CIntradayQuery& query,
                         CFieldAnswer& answer);
    // The bar at or before a key's time that holds data; false when none.
    bool BarOfKey(std::int32_t key, const CIntradayBar*& bar) const;

    std::map<std::int32_t, std::unique_ptr<CIntradayDay>> stored_;
    std::map<std::int32_t, std::unique_ptr<CIntradayDay>> rolled_;
    // Keys by kind: 0 regular hours, 1 all, 2 regular hours with data, 3 with data.
    std::vector<std::int32_t> keys_[4];
    std::vector<std::int32_t> days_;
    std::int32_t interval_ = 1;
    std::int32_t firstDay_ = 0;
    std::unique_ptr<CIntradayDaySlots> slots_;
    CIntradayCalculators calculators_{true};
    std::int32_t liveDayNumber_ = 0;
    std::unique_ptr<CIntradayDay> live_;
    bool hasLiveDay_ = false;
    std::int32_t realtimeSourceId_ = -1;
    CString symbol_;
    mutable std::mutex mutex_;
};

// Inserts a value into a sorted array unless present; true when inserted.
bool InsertSortedUnique(std::vector<std::int32_t>& values, std::int32_t value);
