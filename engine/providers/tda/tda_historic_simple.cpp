#include "engine/providers/tda/tda_historic_simple.h"

#include <cmath>
#include <functional>
#include <mutex>
#include <string>

#include "engine/core/json_document.h"
#include "engine/core/status_logs.h"
#include "engine/providers/tda/tda_token.h"
#include "engine/settings/global_options.h"

namespace {

constexpr std::int32_t kOptionAccessTokenClear = 269;
constexpr double kStandardTimeShift = 0.041667;

// Two price-history requests a second across all threads.
std::mutex gPacingLock;

bool Contains(const CString& text, const wchar_t* part) { return text.Find(part) >= 0; }

}  // namespace

double CandleDate(double epochMillis) {
    const double date = epochMillis / 86400000.0 + 25569.0;
    return std::round(date * 100000.0) / 100000.0;
}

int ReadPriceHistoryCandles(CJsonItem& root, bool& empty,
                            const std::function<void(const CCandleValues&)>& addCandle) {
    empty = false;
    int candles = 0;
    for (; root.hasCurrent; root.Next()) {
        if (root.IsNamed(L"empty")) {
            const rapidjson::Value* value = root.Current();
            empty = value && value->IsTrue();
            continue;
        }
        if (!root.IsNamed(L"candles")) continue;
        // A member missing from a candle keeps the previous candle's value.
        CCandleValues candle;
        const struct {
            const wchar_t* name;
            double* target;
        } fields[] = {{L"open", &candle.open},     {L"high", &candle.high},
                      {L"low", &candle.low},       {L"close", &candle.close},
                      {L"volume", &candle.volume}, {L"datetime", &candle.datetime}};
        for (auto element = root.GetChild(); element && element->hasCurrent; element->Next()) {
            for (auto member = element->GetChild(); member && member->hasCurrent; member->Next()) {
                for (const auto& field : fields) {
                    if (!member->IsNamed(field.name)) continue;
                    bool isNull = false;
                    *field.target = member->GetDouble(isNull);
                }
            }
            addCandle(candle);
            ++candles;
        }
    }
    return candles;
}

bool CTDAHistoricSimple::Open() {
    RefreshTDAToken();
    const CGlobalOptions* options = GetGlobalOptions();
    const CString token = options ? options->GetStringOption(kOptionAccessTokenClear) : CString();
    SetExtraHeaders(L"Authorization: Bearer " + token, L"", L"");
    Close();
    return CjovCurlSingle::Open(L"HistoricTDA", TdaApiBase(), false, true);
}

bool CTDAHistoricSimple::RequestPriceHistory(int kind, const CString& symbol, int firstDay, bool outOfRange) {
    outOfRange_ = outOfRange;
    barSet = std::make_unique<CHistoricBarSet>();
    barSet->symbol = symbol;
    barSet->Kind = kind;
    barSet->RequestedStart = firstDay;
    barSet->RequestedSpan = 0;
    barSet->sourceId = kHistoricLog;
    const CString path = BuildPriceHistoryPath(kind, symbol, firstDay);
    {
        std::lock_guard<std::mutex> pace(gPacingLock);
        TdaWait(kPacingMs);
    }
    if (!Perform(path, L"", false)) {
        // Nothing was sent, so nothing is known of the symbol: the caller asks again later.
        barSet->ConnectionFailed = true;
        return false;
    }
    return ParsePriceHistory();
}

bool CTDAHistoricSimple::ParsePriceHistory() {
    OnComplete();
    if (TakeError()) {
        const CString& error = m_strError;
        const bool timedOut = Contains(error, L"443") && Contains(error, L"Timed out");
        const bool refused = Contains(error, L"443") && Contains(error, L"Bad access");
        if (timedOut || refused || Contains(error, L"Unknown SSL protocol error")) {
            AddStatusLine(kHistoricLog, refused ? L"connect error, retry" : L"receive error, retry");
            barSet->ConnectionFailed = true;
            ClearResponse();
            m_nState = kStateIdle;
            return false;
        }
        AddStatusLine(kRealtimeLog, error);
        const bool answered = m_nResponseCode != 0;
        Close();
        m_nState = kStateIdle;
        if (!answered) {
            // The server never answered: an empty reply says nothing about the symbol.
            AddStatusLine(kHistoricLog, L"connect error, retry");
            barSet->ConnectionFailed = true;
            ClearResponse();
            return false;
        }
    }
    if (ResponseLength() == 0) {
        if (outOfRange_) {
            AddStatusLine(kHistoricLog, L"Empty response, assuming out of range");
            barSet->EvaluateGap();
        } else {
            AddStatusLine(kHistoricLog, L"Empty response, assuming invalid symbol");
            barSet->InvalidSymbol = true;
        }
        ClearResponse();
        return true;
    }
    if (m_nResponseCode == 429) {
        TdaWait(kRejectedWaitMs);
        AddStatusLine(kHistoricLog, L"Request rejected, try again.");
        barSet->ConnectionFailed = true;
        ClearResponse();
        return false;
    }
    if (m_nResponseCode == 200) {
        ReadCandles(ResponseView());
    } else {
        AddStatusLine(kHistoricLog, L"Error");
        barSet->InvalidSymbol = true;
    }
    ClearResponse();
    return true;
}

void CTDAHistoricSimple::ReadCandles(std::string_view json) {
    const std::string text(json);
    CJsonDocument document;
    if (!document.Parse(text.c_str()) || !document.GetRoot()) return;
    const CGlobalOptions* options = GetGlobalOptions();
    const bool shiftKnown = options && options->GetMarketTime().IsTimeSet();
    const double utcMinusEastern = shiftKnown ? options->GetMarketTime().GetUtcMinusMarket() : 0.0;
    const bool daylightSaving = shiftKnown && options->GetMarketTime().IsDaylightSaving();
    const int kind = barSet->Kind;
    const bool intraday = kind == 4 || kind == 7 || kind == 8;
    bool empty = false;
    const int candles = ReadPriceHistoryCandles(*document.GetRoot(), empty, [&](const CCandleValues& candle) {
        double date = CandleDate(candle.datetime);
        if (date != 0 && date > 30000 && shiftKnown) {
            date -= utcMinusEastern;
            if (!intraday && !daylightSaving) date += kStandardTimeShift;
        }
        auto bar = std::make_unique<CHistoricBar>();
        bar->Set(date, candle.open, candle.high, candle.low, candle.close, candle.volume, 0, 0);
        bar->AlignDateToPeriod(kind);
        barSet->AddBar(std::move(bar));
    });
    barSet->EvaluateGap();
    // Candle volumes are per minute: the running volumes follow from them.
    barSet->DropOldIntraday();
    if (empty && candles == 0) {
        barSet->InvalidSymbol = true;
        AddStatusLine(kHistoricLog, L"Symbol Not Found");
    }
}
