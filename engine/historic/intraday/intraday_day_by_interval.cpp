#include "engine/historic/intraday/intraday_day_by_interval.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/database/field_answer.h"
#include "engine/historic/dbmanager/range_statistic.h"
#include "engine/historic/intraday/intraday_store_settings.h"
#include "engine/quotes/quote_settings.h"
#include "platform/com/ole_date.h"
#include "platform/win/clock.h"
#include "platform/win/text_convert.h"

namespace {

constexpr std::int32_t kNotServed = 3;
constexpr std::int32_t kRangeStartsAfterLiveDay = 206;

std::int32_t Today() { return static_cast<std::int32_t>(std::floor(jov::Clock::OleNow())); }

std::int32_t KeyOf(std::int32_t day, std::int32_t hhmm) { return day * 10000 + hhmm; }

bool IsPlainField(std::int32_t id) {
    return id == 5001 || id == 5008 || id == 5009 || (id >= 5011 && id <= 5018) ||
           (id >= 80000 && id <= 80007) || id == 80031 || id == 80037 || id == 80038;
}

// The daily statistic that walks a range the same way; the intraday one passes bar keys as its
// dates.
std::int32_t DailyStatisticOf(std::int32_t id) {
    static const std::int32_t kDaily[] = {10021, 10022, 10034, 10035, 10036, 10037, 10038, 10039,
                                          10044, 10046, 10045, 10047, 10071, 10072, 10090, 10091,
                                          10162, 10054, 10055, 10056, 10057, 10105, 10159, 0,
                                          10168, 10175, 10176, 10177, 10178};
    return id >= 80008 && id <= 80036 ? kDaily[id - 80008] : 0;
}

bool IsDateStatistic(std::int32_t id) {
    return (id >= 80012 && id <= 80015) || id == 80017 || id == 80019 || (id >= 80033 && id <= 80036);
}

double DateTimeOfKey(double key) {
    const auto k = static_cast<std::int64_t>(key);
    const std::int64_t hhmm = k % 10000;
    return static_cast<double>(k / 10000) + (hhmm / 100 * 60 + hhmm % 100) / 1440.0;
}

// An empty live day of a store's grid.
std::unique_ptr<CIntradayDay> EmptyLiveDay(std::int32_t day, const CIntradayDaySlots& oneMinute,
                                           const CIntradayDaySlots& grid) {
    CIntradayDay empty(day, &oneMinute);
    empty.live = true;
    auto rebased = CIntradayDay::Copy(empty, true);
    if (grid.Interval() == 1) {
        rebased->SetSlots(&grid);
        return rebased;
    }
    return CIntradayDay::Group(*rebased, grid);
}

}  // namespace

bool InsertSortedUnique(std::vector<std::int32_t>& values, std::int32_t value) {
    const auto at = std::lower_bound(values.begin(), values.end(), value);
    if (at != values.end() && *at == value) return false;
    values.insert(at, value);
    return true;
}

CIntradayDayByInterval::CIntradayDayByInterval(std::int32_t realtimeSourceId, const CString& symbol)
    : interval_(1), slots_(MakeConfiguredSlots(1)), realtimeSourceId_(realtimeSourceId), symbol_(symbol) {}

CIntradayDayByInterval::CIntradayDayByInterval(const CIntradayDayByInterval& oneMinute, std::int32_t interval)
    : interval_(interval),
      slots_(MakeConfiguredSlots(interval)),
      hasLiveDay_(oneMinute.hasLiveDay_),
      realtimeSourceId_(oneMinute.realtimeSourceId_),
      symbol_(oneMinute.symbol_) {
    std::lock_guard<std::mutex> guard(oneMinute.mutex_);
    for (const auto* days : {&oneMinute.stored_, &oneMinute.rolled_}) {
        for (const auto& [number, day] : *days) {
            auto grouped = CIntradayDay::Group(*day, *slots_);
            days_.push_back(number);
            (days == &oneMinute.stored_ ? stored_ : rolled_)[number] = std::move(grouped);
        }
    }
    if (oneMinute.live_) {
        live_ = CIntradayDay::Group(*oneMinute.live_, *slots_);
        liveDayNumber_ = oneMinute.liveDayNumber_;
        days_.push_back(liveDayNumber_);
    }
    std::sort(days_.begin(), days_.end());
    days_.erase(std::unique(days_.begin(), days_.end()), days_.end());
    firstDay_ = days_.empty() ? 0 : days_.front();
}

const std::vector<std::int32_t>& CIntradayDayByInterval::Keys(std::int32_t kind) const {
    return kind >= 0 && kind <= 3 ? keys_[kind] : keys_[1];
}

CIntradayDay* CIntradayDayByInterval::DayObject(std::int32_t day) const {
    if (live_ && day == liveDayNumber_) return live_.get();
    if (auto found = stored_.find(day); found != stored_.end()) return found->second.get();
    if (auto found = rolled_.find(day); found != rolled_.end()) return found->second.get();
    return nullptr;
}

std::vector<const CIntradayDay*> CIntradayDayByInterval::DaysInOrder() const {
    std::vector<const CIntradayDay*> days;
    for (std::int32_t number : days_)
        if (const CIntradayDay* day = DayObject(number)) days.push_back(day);
    return days;
}

void CIntradayDayByInterval::AddDay(std::unique_ptr<CIntradayDay> day) {
    if (!day) return;
    if (day->Slots() != slots_.get()) {
        day->SetSlots(slots_.get());
    }
    day->ComputeStatistics();
    const std::int32_t number = day->day;
    if (number == Today()) {
        live_ = std::move(day);
        liveDayNumber_ = number;
    } else {
        stored_[number] = std::move(day);
    }
    InsertSortedUnique(days_, number);
    firstDay_ = days_.front();
}

void CIntradayDayByInterval::AddKeysOf(const CIntradayDay& day, std::int32_t from, std::int32_t to,
                                       bool feed) {
    for (std::int32_t bar = from; bar < to && bar < day.barCount; ++bar) {
        const std::int32_t key = KeyOf(day.day, day.BarTime(bar));
        const bool data = day.present[bar] != 0;
        const bool regular = day.InRegularHours(bar);
        const bool inKind[4] = {regular, true, regular && data, data};
        for (std::int32_t kind = 0; kind < 4; ++kind) {
            if (!inKind[kind] || !InsertSortedUnique(keys_[kind], key) || !feed || calculators_.Empty())
                continue;
            // The calculators of that kind take the newly published bar.
            const CIntradayBar* b = nullptr;
            if (BarOfKey(key, b))
                calculators_.FeedKind(kind, key, b->open, b->close, b->high, b->low, b->volume);
        }
    }
}

bool CIntradayDayByInterval::BarOfKey(std::int32_t key, const CIntradayBar*& bar) const {
    const CIntradayDay* day = DayObject(key / 10000);
    if (!day) return false;
    const std::int32_t index = day->BarWithDataAtOrBefore(day->BarOfHhmm(key % 10000));
    if (index < 0) return false;
    bar = &day->bars[index];
    return true;
}

bool CIntradayDayByInterval::AnswerIndicator(std::int32_t fieldId, std::int32_t countToEnd,
                                             const CIntradayQuery& query, CFieldAnswer& answer) {
    bool created = false;
    CCalcBase* calculator =
        calculators_.FindOrCreate(fieldId, query.indicatorKind, query.parameters, query.kind, created);
    if (!calculator) return answer.SetNumber(0, kNotServed);
    if (created) {
        // A new calculator walks every published bar of its kind.
        calculator->Begin(true);
        for (std::int32_t key : Keys(query.kind)) {
            const CIntradayBar* b = nullptr;
            if (BarOfKey(key, b)) calculator->AddBar(b->open, b->close, b->high, b->low, b->volume, key);
        }
        calculator->Finish();
    }
    double value = 0;
    const std::int32_t status = calculator->GetValue(fieldId, -countToEnd, value);
    return answer.SetNumber(value, static_cast<std::int16_t>(status));
}

void CIntradayDayByInterval::RebuildKeys() {
    for (auto& keys : keys_) keys.clear();
    for (std::int32_t number : days_) {
        CIntradayDay* day = DayObject(number);
        if (!day) continue;
        const bool isLive = day == live_.get();
        const std::int32_t end = isLive ? std::max(day->lastClosed, 0) : day->barCount;
        AddKeysOf(*day, 0, end, false);
        if (isLive) day->nextKeyBar = end;
    }
}

void CIntradayDayByInterval::UpdateLiveKeys() {
    if (!live_) return;
    const std::int32_t from = std::max(live_->nextKeyBar, 0);
    if (live_->lastClosed <= from) return;
    AddKeysOf(*live_, from, live_->lastClosed, true);
    live_->nextKeyBar = live_->lastClosed;
}

void CIntradayDayByInterval::RollToNewDay(std::int32_t day) {
    if (live_ && liveDayNumber_ >= day) return;
    double closingVolume = 0;
    if (live_) {
        live_->CloseDay();
        const std::int32_t lastData = live_->BarWithDataAtOrBefore(live_->LastBarIndex());
        closingVolume = lastData >= 0 ? live_->bars[lastData].runningVolume : 0;
        UpdateLiveKeys();
        live_->live = false;
        rolled_[liveDayNumber_] = std::move(live_);
    }
    const std::unique_ptr<CIntradayDaySlots> oneMinute = interval_ == 1 ? nullptr : MakeConfiguredSlots(1);
    live_ = EmptyLiveDay(day, oneMinute ? *oneMinute : *slots_, *slots_);
    live_->priorDayRunningVolume = closingVolume;
    liveDayNumber_ = day;
    InsertSortedUnique(days_, day);
    firstDay_ = days_.front();
}

bool CIntradayDayByInterval::AddTick(double time, double price, double runningVolume) {
    if (!hasLiveDay_) return false;
    const auto day = static_cast<std::int32_t>(std::floor(time));
    if (!live_ || liveDayNumber_ < day) RollToNewDay(day);
    if (!live_->AddTick(time, price, runningVolume)) return false;
    UpdateLiveKeys();
    return true;
}

CIntradayDay* CIntradayDayByInterval::FindBar(std::int32_t day, std::int32_t time, std::int32_t kind,
                                              std::int32_t& hhmm, std::int32_t& countToEnd) {
    hhmm = 0;
    countToEnd = 0;
    std::int32_t number = day;
    if (day == 0 || (live_ && day == liveDayNumber_)) {
        if (!live_) return nullptr;
        const std::int32_t lastBar = live_->LastBarIndex();
        const std::int32_t lastTime = lastBar >= 0 ? live_->BarTime(lastBar) : 0;
        if (day == 0 && time == 0) return live_.get();
        if (time > 0 && lastTime < time) {
            // After the bar in progress: answered from it.
            hhmm = time;
            countToEnd = 1;
            return live_.get();
        }
        number = liveDayNumber_;
    } else if (day < 0) {
        // -1 is the newest day before the live one.
        std::int32_t newest = static_cast<std::int32_t>(days_.size()) - 1;
        if (live_ && newest >= 0 && days_[newest] == liveDayNumber_) --newest;
        const std::int32_t at = newest + 1 + day;
        if (at < 0 || at > newest) return nullptr;
        number = days_[at];
    } else {
        while (number >= firstDay_ && !std::binary_search(days_.begin(), days_.end(), number)) --number;
        if (number < firstDay_ || days_.empty()) return nullptr;
    }
    CIntradayDay* found = DayObject(number);
    if (!found) return nullptr;
    std::int32_t keyTime = time;
    if (time <= 0) {
        const std::int32_t lastBar = found->BarWithDataAtOrBefore(found->LastBarIndex());
        keyTime = lastBar >= 0 ? found->BarTime(lastBar) : 0;
        if (kind == 0 || kind == 2) keyTime = std::min(keyTime, RegularHoursEnd());
    }
    const std::vector<std::int32_t>& keys = Keys(kind);
    if (keys.empty()) return nullptr;
    const std::int32_t key = KeyOf(number, keyTime);
    std::int32_t index;
    if (keys.back() < key) {
        index = static_cast<std::int32_t>(keys.size()) - 1;
    } else {
        const auto at = std::lower_bound(keys.begin(), keys.end(), key);
        index = static_cast<std::int32_t>(at - keys.begin());
        // A time between two bars is answered by the bar before it, not by a later day's bar.
        if (*at != key) --index;
    }
    if (time < 0) index -= -time - 1;
    if (index < 0) return nullptr;
    const std::int32_t keyFound = keys[index];
    CIntradayDay* owner = DayObject(keyFound / 10000);
    if (!owner) return nullptr;
    hhmm = keyFound % 10000;
    countToEnd = static_cast<std::int32_t>(keys.size()) - index;
    return owner;
}

bool CIntradayDayByInterval::NextBar(std::int32_t kind, std::int32_t& position, CWalkBar& bar) {
    const std::vector<std::int32_t>& keys = Keys(kind);
    std::int32_t index = position + 1;
    if (position == -3) return false;
    if (position == -2 || position == -4) {
        if (!live_) return false;
        if (position == -4) {
            const auto end = std::lower_bound(keys.begin(), keys.end(), KeyOf(liveDayNumber_ + 1, 0));
            index = static_cast<std::int32_t>(end - keys.begin()) - 1;
            if (index < 0 || keys[index] / 10000 != liveDayNumber_) return false;
        } else {
            const std::int32_t firstBar = std::max(live_->first, 0);
            std::int32_t startBar = kind == 1 ? firstBar : std::max(firstBar, live_->regularFirst);
            const std::int32_t key = KeyOf(liveDayNumber_, live_->BarTime(startBar));
            index = static_cast<std::int32_t>(std::lower_bound(keys.begin(), keys.end(), key) - keys.begin());
        }
    } else if (position == -1) {
        index = 0;
    }
    if (index < 0 || index >= static_cast<std::int32_t>(keys.size())) return false;
    position = index;
    const std::int32_t key = keys[index];
    bar.day = key / 10000;
    bar.hhmm = key % 10000;
    CIntradayDay* day = DayObject(bar.day);
    if (!day) return false;
    const std::int32_t requested = day->BarOfHhmm(bar.hhmm);
    const std::int32_t withData = day->BarWithDataAtOrBefore(requested);
    bar.open = day->GetValue(80001, withData, requested, kind);
    bar.close = day->GetValue(80000, withData, requested, kind);
    bar.high = day->GetValue(80002, withData, requested, kind);
    bar.low = day->GetValue(80003, withData, requested, kind);
    bar.volume = day->GetValue(80004, withData, requested, kind);
    return true;
}

bool CIntradayDayByInterval::Answer(std::int32_t fieldId, std::int32_t time, const CIntradayQuery& query,
                                    CFieldAnswer& answer) {
    std::lock_guard<std::mutex> guard(mutex_);
    std::int32_t hhmm = 0, countToEnd = 0;
    CIntradayDay* day = FindBar(query.day, time, query.kind, hhmm, countToEnd);
    if (!day) return false;
    if (query.day != 0 || time != 0 || hhmm != 0) {
        if (DailyStatisticOf(fieldId) != 0) return AnswerRange(fieldId, query, answer);
        if (!IsPlainField(fieldId)) return AnswerIndicator(fieldId, countToEnd, query, answer);
        double value = 0;
        if (!day->AnswerValue(fieldId, hhmm, query.kind, query.periodsBack, value)) return false;
        return answer.SetNumber(value, 0);
    }
    if (!IsPlainField(fieldId)) return answer.SetNumber(0, kNotServed);
    day->requested = true;
    if (fieldId == 80031) return answer.SetNumber(0, 0);
    return answer.SetNumber(day->GetValue(fieldId, day->lastClosed, -1, query.kind), 0);
}

bool CIntradayDayByInterval::AnswerRange(std::int32_t fieldId, const CIntradayQuery& query,
                                         CFieldAnswer& answer) {
    std::int32_t startTime = 0, startCount = 0, endTime = 0, endCount = 0;
    if (query.rangeStartDay == 0 && live_) {
        const std::int32_t lastBar = live_->LastBarIndex();
        if (lastBar < 0 || query.rangeStartTime > live_->BarTime(lastBar))
            return answer.SetNumber(0, kRangeStartsAfterLiveDay);
    }
    CIntradayDay* start =
        FindBar(query.rangeStartDay, query.rangeStartTime, query.kind, startTime, startCount);
    CIntradayDay* end = FindBar(query.rangeEndDay, query.rangeEndTime, query.kind, endTime, endCount);
    if (!start || !end) return answer.SetNumber(0, kRangeStartsAfterLiveDay);
    const std::vector<std::int32_t>& keys = Keys(query.kind);
    const auto size = static_cast<std::int32_t>(keys.size());
    CRangeStatistic statistic(DailyStatisticOf(fieldId), query.priceKind);
    for (std::int32_t index = size - startCount; index <= size - endCount; ++index) {
        const std::int32_t key = keys[index];
        CIntradayDay* day = DayObject(key / 10000);
        if (!day) continue;
        const std::int32_t bar = day->BarWithDataAtOrBefore(day->BarOfHhmm(key % 10000));
        if (bar < 0) continue;
        const CIntradayBar& b = day->bars[bar];
        statistic.AddBar(key, b.open, b.high, b.low, b.close, b.volume);
    }
    const double result = IsDateStatistic(fieldId) ? DateTimeOfKey(statistic.Result()) : statistic.Result();
    return answer.SetNumber(result, 0);
}

CString CIntradayDayByInterval::LiveCsvPath() const {
    jov::com::OleDateParts date;
    jov::com::OleDateToParts(static_cast<double>(liveDayNumber_), date);
    wchar_t day[16];
    std::swprintf(day, 16, L"%04d-%02d-%02d", date.year, date.month, date.day);
    const CString name =
        SafeFileName(QuoteSourceName(realtimeSourceId_) + L"_Intraday_" + symbol_ + L"_" + day);
    const std::filesystem::path folder =
        std::filesystem::path(jov::Utf8FromWide(IntradayCsvFolder(realtimeSourceId_).GetString())) /
        "Intraday";
    return CString(
        jov::WideFromUtf8((folder / (jov::Utf8FromWide(name.GetString()) + ".csv")).string()).c_str());
}

void CIntradayDayByInterval::WriteLiveDayCsv() {
    if (!live_) return;
    const CString path = LiveCsvPath();
    const std::filesystem::path file(jov::Utf8FromWide(path.GetString()));
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    KeepBackupBeforeSave(path);
    std::string text = "DateTime, Open, High, Low, Close, Volume\n";
    live_->AppendCsv(text);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}
