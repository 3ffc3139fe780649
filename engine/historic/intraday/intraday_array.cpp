#include "engine/historic/intraday/intraday_array.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/client/request_array.h"
#include "common/helpers/number_text.h"
#include "engine/core/number_helpers.h"
#include "engine/historic/intraday/intraday_store_settings.h"
#include "engine/model/intraday_day/intraday_day_slots.h"
#include "engine/quotes/quote_settings.h"
#include "platform/com/ole_date.h"
#include "platform/win/clock.h"
#include "platform/win/text_convert.h"

namespace {

constexpr std::int32_t kOptionFrequency = 29;          // INTRAFREQUENCY
constexpr std::int32_t kOptionRecords = 30;            // INTRARECORDS
constexpr std::int32_t kOptionCurrentDayOnly = 31;     // INTRACURRENTDAYONLY
constexpr std::int32_t kOptionIntradayFolder = 56;     // FILEPATHINTRA
constexpr std::int32_t kOptionFrequencySeconds = 189;  // INTRAFREQUENCYSECONDS
constexpr std::int32_t kOptionMinorSeconds = 190;      // INTRAMINORSEC
constexpr std::int32_t kOptionReferenceTime = 239;     // INTRAREFERENCETIME
constexpr short kStatusNotServed = 3;

const char kTickLogHeader[] =
    "Time, Excel Time, Bid, Ask, Bid Size, Ask Size, Price, Size, Change, Volume, Total Volume, Open, High, "
    "Low, Close";
const char kOlderTickLogHeader[] =
    "Time, Excel Time, Bid, Ask, Bid Size, Ask Size, Price, Size, Change, Volume, Total Volume, Open, Close, "
    "High, Low";

struct ArraySettings {
    std::int32_t interval = 0;
    bool secondsMode = false;
    std::int32_t capacity = 1000;
    std::int32_t reference = 0;
};

ArraySettings ReadArraySettings() {
    ArraySettings s;
    s.secondsMode = QuoteLongOption(kOptionMinorSeconds) == 1;
    s.interval = s.secondsMode ? QuoteLongOption(kOptionFrequencySeconds) : QuoteLongOption(kOptionFrequency);
    if (s.secondsMode && s.interval != 15 && s.interval != 30) s.interval = 15;
    s.interval = std::clamp(s.interval, 0, 240);
    s.capacity = std::max(100, QuoteLongOption(kOptionRecords) > 0 ? QuoteLongOption(kOptionRecords) : 1000);
    s.reference = ParseHhmm(QuoteStringOption(kOptionReferenceTime).GetString(), 0, false);
    return s;
}

bool IsAnsweredFromRecord(std::int32_t id) {
    return (id >= 5001 && id <= 5003) || id == 5006 || (id >= 5008 && id <= 5014);
}

bool IsIntradayIndicator(std::int32_t id) {
    return (id >= 6000 && id <= 6010) || id == 6020 || id == 6030 || id == 6040 ||
           (id >= 6050 && id <= 6146) || id == 6150;
}

std::string FormatLogTime(double time) {
    static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
    jov::com::OleDateParts p;
    if (time == 0 || !jov::com::OleDateToParts(time, p)) return "none";
    char text[64];
    std::snprintf(text, sizeof text, "%02d %s %04d %02d:%02d:%02d", p.day, kMonths[p.month - 1], p.year,
                  p.hour, p.minute, p.second);
    return text;
}

std::string Number(double value) { return jov::Utf8FromWide(FormatNumberTrimmed(value).GetString()); }

}  // namespace

CIntraDayArray::CIntraDayArray(const CString& symbol, int sourceId)
    : symbol_(symbol), sourceId_(sourceId), slots_(0, 0, false) {
    const ArraySettings s = ReadArraySettings();
    interval_ = s.interval;
    secondsMode_ = s.secondsMode;
    capacity_ = s.capacity;
    slots_ = CIntraDayArraySlots(interval_, s.reference, secondsMode_);
    records_.assign(capacity_ + 1, CIntraDayRecord{});
}

std::int32_t CIntraDayArray::SlotOfTime(double time) {
    if (interval_ == 0) return -1;
    const std::int32_t slot = slots_.FindSlot(time);
    if (slot >= 0) {
        const double slotTime = std::floor(time) + slots_.SlotEnd(slot) / 86400.0;
        if (slotTime != currentSlotTime_) currentSlotTime_ = slotTime;
    }
    return slot;
}

std::int32_t CIntraDayArray::LastRecord() const {
    if (next_ > 0) return next_ - 1;
    return wraps_ > 0 ? capacity_ - 1 : -1;
}

std::int32_t CIntraDayArray::Held() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return wraps_ > 0 ? capacity_ : next_;
}

void CIntraDayArray::AddTick(double time, double bid, double ask, long bidSize, long askSize, double price,
                             long size, double runningVolume, double volume, double change, double open,
                             double high, double low, double close) {
    std::lock_guard<std::mutex> guard(mutex_);
    AddTickLocked(time, bid, ask, bidSize, askSize, price, size, runningVolume, volume, change, open, high,
                  low, close);
}

void CIntraDayArray::AddTickLocked(double time, double bid, double ask, long bidSize, long askSize,
                                   double price, long size, double runningVolume, double volume,
                                   double change, double open, double high, double low, double close) {
    if (QuoteLongOption(kOptionCurrentDayOnly) == 1 && std::floor(time) < std::floor(jov::Clock::OleNow()))
        return;
    const std::int32_t slot = SlotOfTime(time);
    const std::int32_t lastIndex = LastRecord();
    const CIntraDayRecord* lastRecord = lastIndex >= 0 ? &records_[lastIndex] : nullptr;
    double newChange = 0, newVolume = 0;
    if (interval_ == 0 && !replay_) {
        if (lastRecord) {
            newChange = price - lastRecord->price;
            newVolume = std::max(0.0, runningVolume - lastRecord->runningVolume);
        }
    } else if (replay_) {
        if (volume > 0) newChange = change, newVolume = volume;
        if (lastRecord &&
            std::floor(lastRecord->time) == std::floor(interval_ == 0 ? time : currentSlotTime_))
            runningVolume = std::max(runningVolume, lastRecord->runningVolume + newVolume);
    } else if (slot == currentSlot_ && lastRecord) {
        // Another tick of the bar in progress: the bar is updated in place.
        CIntraDayRecord& bar = records_[lastIndex];
        const std::int32_t held = wraps_ > 0 ? capacity_ : next_;
        const CIntraDayRecord& before =
            held >= 2 ? records_[lastIndex > 0 ? lastIndex - 1 : capacity_ - 1] : bar;
        bar.volume = std::max(0.0, runningVolume - before.runningVolume);
        bar.change = price - before.price;
        bar.high = std::max(bar.high, price);
        bar.low = bar.low == 0 ? price : std::min(bar.low, price);
        bar.close = price;
        bar.price = price;
        bar.bid = bid, bar.ask = ask, bar.bidSize = bidSize, bar.askSize = askSize, bar.size = size;
        bar.runningVolume = runningVolume;
        return;
    } else {
        currentSlot_ = slot;
        if (volume > 0) newChange = change, newVolume = volume;
        if (open == 0) open = price;
    }
    if (!calculators_.Empty()) {
        // The calculators take each bar once it is complete.
        const CIntraDayRecord* completed = lastRecord;
        const double feedOpen = completed ? completed->open : (open != 0 ? open : price);
        const auto day = static_cast<std::int32_t>(std::floor(time));
        calculators_.FeedKind(0, day, feedOpen, completed ? completed->close : price,
                              completed ? completed->high : (high != 0 ? high : price),
                              completed ? completed->low : (low != 0 ? low : price),
                              completed ? completed->volume : newVolume);
    }
    CIntraDayRecord& record = records_[next_];
    record.time = (interval_ == 0 || replay_ || slot < 0) ? time : currentSlotTime_;
    record.bid = bid;
    record.ask = ask;
    record.bidSize = static_cast<std::int32_t>(bidSize);
    record.askSize = static_cast<std::int32_t>(askSize);
    record.price = price;
    record.size = static_cast<std::int32_t>(size);
    record.runningVolume = runningVolume;
    record.change = newChange;
    record.volume = newVolume;
    record.open = open != 0 ? open : price;
    record.high = high != 0 ? high : price;
    record.low = low != 0 ? low : price;
    record.close = close != 0 ? close : price;
    if (++next_ >= capacity_) {
        next_ = 0;
        ++wraps_;
    }
}

void CIntraDayArray::ReadRing(const std::function<void(const CIntraDayRing&)>& reader) const {
    std::lock_guard<std::mutex> guard(mutex_);
    reader(CIntraDayRing{capacity_, next_, wraps_, records_.data()});
}

void CIntraDayArray::ResetSlotPositions() {
    std::lock_guard<std::mutex> guard(mutex_);
    currentSlot_ = -1;
    slots_.ResetCache();
}

void CIntraDayArray::ClearTicks() {
    std::lock_guard<std::mutex> guard(mutex_);
    next_ = 0;
    wraps_ = 0;
}

double CIntraDayArray::GetValue(std::int32_t fieldId, std::int32_t index) const {
    if (index < 0 || index > capacity_) return 0;
    const CIntraDayRecord& r = records_[index];
    switch (fieldId) {
        case 5001:
            return r.time;
        case 5002:
            return r.bid;
        case 5003:
            return r.ask;
        case 5006:
            return r.price;
        case 5008:
            return r.volume;
        case 5009:
            return r.runningVolume;
        case 5010:
            return r.change;
        case 5011:
            return r.open;
        case 5012:
            return r.close;
        case 5013:
            return r.high;
        case 5014:
            return r.low;
        default:
            return 0;
    }
}

void CIntraDayArray::Feed(CCalcBase& calculator, const CIntraDayRecord& record) const {
    calculator.AddBar(record.open, record.close, record.high, record.low, record.volume,
                      static_cast<std::int32_t>(std::floor(record.time)));
}

void CIntraDayArray::AnswerIndicator(CRequestArray& request, int row, std::int32_t fieldId,
                                     std::int32_t offset) {
    std::int32_t kind = 0;
    std::int32_t parameters[5];
    IntradayRowParameters(request, row, fieldId, kind, parameters);
    bool created = false;
    CCalcBase* calculator = calculators_.FindOrCreate(fieldId, kind, parameters, 0, created);
    if (!calculator) {
        request.SetAnswerShort(row, kStatusNotServed);
        return;
    }
    if (created) {
        // A new calculator starts from the completed bars the ring holds, oldest first.
        const std::int32_t held = wraps_ > 0 ? capacity_ : next_;
        calculator->Begin(true);
        for (std::int32_t back = held - 1; back >= 1; --back) {
            std::int32_t index = next_ - back - 1;
            if (index < 0) index += capacity_;
            Feed(*calculator, records_[index]);
        }
        calculator->Finish();
    }
    double value = 0;
    const std::int32_t status = calculator->GetValue(fieldId, offset, value);
    if (status != 0)
        request.SetAnswerShort(row, static_cast<short>(status));
    else
        request.SetAnswerNumber(row, value);
}

void CIntraDayArray::AnswerRow(CRequestArray& request, int row, std::int32_t offset) {
    const std::int32_t held = wraps_ > 0 ? capacity_ : next_;
    std::int32_t index = next_ - std::abs(offset) - 1;
    if (index < 0 && wraps_ > 0) index += capacity_;
    const std::int32_t id = request.GetFieldId(row);
    if (index < 0) {
        request.SetAnswerNumber(row, 0);
    } else if (offset < 1 - held) {
        request.SetAnswerShort(row, kStatusNotServed);
    } else if (IsAnsweredFromRecord(id)) {
        request.SetAnswerNumber(row, GetValue(id, index));
    } else if (id == 5004 || id == 5005 || id == 5007) {
        const CIntraDayRecord& r = records_[index];
        request.SetAnswerNumber(row, id == 5004 ? r.bidSize : id == 5005 ? r.askSize : r.size);
    } else if (id == 5019) {
        request.SetAnswerNumber(row, 1 - held);
    } else if (IsIntradayIndicator(id)) {
        // Indicators come from calculators fed by bars; with every tick its own record there are
        // no bars, and the row stays unanswered.
        if (interval_ != 0) AnswerIndicator(request, row, id, offset);
    } else {
        request.SetAnswerShort(row, kStatusNotServed);
    }
}

int CIntraDayArray::ExportToRequest(CRequestArray& request, int row) {
    std::lock_guard<std::mutex> guard(mutex_);
    const std::int32_t offset = request.GetRowParam(row);
    AnswerRow(request, row, offset);
    if (request.GetRequestCode() != 1002) return row;
    while (request.GetFieldId(row + 1) != -1) AnswerRow(request, ++row, offset);
    return row;
}

CString CIntraDayArray::TickLogPath() const {
    const CString name = SafeFileName(QuoteSourceName(sourceId_) + L" " + symbol_);
    std::filesystem::path folder(jov::Utf8FromWide(QuoteStringOption(kOptionIntradayFolder).GetString()));
    const std::string file = jov::Utf8FromWide(name.GetString()) + ".csv";
    return CString(jov::WideFromUtf8((folder / file).string()).c_str());
}

void CIntraDayArray::WriteTickLog() {
    KeepBackupBeforeSave(TickLogPath());
    const std::filesystem::path path(jov::Utf8FromWide(TickLogPath().GetString()));
    std::lock_guard<std::mutex> guard(mutex_);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out << kTickLogHeader << "\n";
    const std::int32_t held = wraps_ > 0 ? capacity_ : next_;
    for (std::int32_t back = 0; back < held; ++back) {
        std::int32_t index = next_ - back - 1;
        if (index < 0) index += capacity_;
        const CIntraDayRecord& r = records_[index];
        out << FormatLogTime(r.time);
        for (double value : {r.time, r.bid, r.ask, static_cast<double>(r.bidSize),
                             static_cast<double>(r.askSize), r.price, static_cast<double>(r.size), r.change,
                             r.volume, r.runningVolume, r.open, r.high, r.low, r.close})
            out << ", " << Number(value);
        out << "\n";
    }
}

void CIntraDayArray::LoadTickLog() {
    std::ifstream in(std::filesystem::path(jov::Utf8FromWide(TickLogPath().GetString())), std::ios::binary);
    if (!in) return;
    std::string header;
    std::getline(in, header);
    if (!header.empty() && header.back() == '\r') header.pop_back();
    const bool older = header == kOlderTickLogHeader;
    if (!older && header != kTickLogHeader) return;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::lock_guard<std::mutex> guard(mutex_);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (std::count(line->begin(), line->end(), ',') != 14) continue;
        std::vector<double> v;
        std::size_t at = line->find(',') + 1;
        while (at != std::string::npos + 1 && at <= line->size()) {
            const std::size_t comma = line->find(',', at);
            v.push_back(std::strtod(
                line->substr(at, comma == std::string::npos ? std::string::npos : comma - at).c_str(),
                nullptr));
            at = comma == std::string::npos ? std::string::npos + 1 : comma + 1;
        }
        if (v.size() != 14) continue;
        replay_ = true;
        slots_.ResetCache();
        const double open = v[10];
        const double high = older ? v[12] : v[11];
        const double low = older ? v[13] : v[12];
        const double close = older ? v[11] : v[13];
        // The sizes of a damaged row that fit no integer read as 0, as unreadable numbers do.
        AddTickLocked(v[0], v[1], v[2], static_cast<long>(WholeInt64OrZero(v[3])),
                      static_cast<long>(WholeInt64OrZero(v[4])), v[5],
                      static_cast<long>(WholeInt64OrZero(v[6])), v[9], v[8], v[7], open, high, low, close);
        replay_ = false;
    }
}
