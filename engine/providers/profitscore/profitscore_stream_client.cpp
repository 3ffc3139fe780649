#include "engine/providers/profitscore/profitscore_stream_client.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/date_helpers.h"
#include "engine/core/date_value_point.h"
#include "engine/core/json_document.h"
#include "engine/core/status_logs.h"
#include "engine/net/url_encode.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"

namespace {

// Points of today count once New York's session has closed and the value is settled.
constexpr double kSettledTimeOfDay = 16.5 / 24.0;
constexpr int kBadRequestStatus = 400;
constexpr int kNotFoundStatus = 404;

bool IsStreamId(const CString& symbol) {
    for (int i = 0; i < symbol.GetLength(); ++i)
        if (symbol[i] < L'0' || symbol[i] > L'9') return false;
    return true;
}

// The current string value, empty for anything else.
CString StringValue(const CJsonItem& item) {
    bool isNull = false;
    const rapidjson::Value* value = item.Current();
    return value && value->IsString() ? item.GetString(isNull) : CString();
}

// Walks the members (or elements) of the current object or array value; false when it is
// neither or holds nothing.
template <class Visit>
bool ForEachChild(const CJsonItem& item, Visit visit) {
    const rapidjson::Value* value = item.Current();
    if (!value || !(value->IsObject() || value->IsArray())) return false;
    std::unique_ptr<CJsonItem> child = item.GetChild();
    if (!child || !child->hasCurrent) return false;
    for (; child->hasCurrent; child->Next()) visit(*child);
    return true;
}

}  // namespace

CMedTechAnalytics::~CMedTechAnalytics() { ClearResponse(); }

bool CMedTechAnalytics::Open(const CString& baseUrl, const CString& apiKey) {
    SetExtraHeaders(L"Content-Type: application/json", L"Authorization: PSKey: " + apiKey, L"");
    m_bCustomHeadersOnly = true;
    return CjovCurlSingle::Open(L"ProfitScore", baseUrl, false, true);
}

CString CMedTechAnalytics::BuildStreamPath(int periodKind, const CString& symbol, std::int32_t sinceDay) {
    // Every value is encoded: a symbol is a user's text and must not change the query.
    const CString since = FormatIsoDay(sinceDay);
    CString path;
    if (IsStreamId(symbol)) {
        path.Format(L"/api/v1/streams/?id=%s&since=%s&autolag=true", UrlEncodePathSegment(symbol).GetString(),
                    since.GetString());
    } else {
        const wchar_t* streamNamespace = periodKind == 2 ? L"HAVER_INTWKLY" : L"HAVER_INTDAILY";
        path.Format(L"/api/v1/streams/?name=%s%%40%s&since=%s&autolag=true",
                    UrlEncodePathSegment(symbol).GetString(), streamNamespace, since.GetString());
    }
    return path;
}

bool CMedTechAnalytics::RequestStream(int periodKind, const CString& symbol, std::int32_t firstDay,
                                      std::int32_t lastDay) {
    barSet = std::make_unique<CHistoricBarSet>();
    const std::int32_t since = std::max(firstDay, kEarliestDay);
    const std::int32_t last = std::max(lastDay, kEarliestDay);
    barSet->symbol = symbol;
    barSet->Kind = periodKind;
    barSet->sourceId = kSourceId;
    barSet->RequestedStart = since;
    barSet->RequestedEnd = last;
    // A request that could not be sent is a failed connection, not an empty stream.
    if (!Perform(BuildStreamPath(periodKind, symbol, since), L"", false)) return false;
    if (!ProcessStreamResponse(periodKind)) return false;
    barSet->profitScoreInfo = std::move(streamInfo_);
    return true;
}

bool CMedTechAnalytics::ProcessStreamResponse(int periodKind) {
    OnComplete();
    const bool transportFailed = TakeError();
    if (transportFailed) {
        // The body received before the error is still read.
        ReportError(kSourceId);
        Close();
        m_nState = kStateIdle;
    }
    // A refusal (the key not accepted, a busy or failing service) says nothing of the symbol:
    // read as an empty stream, the symbol would have no data until the engine started again.
    // A bad request and a missing stream keep their meaning.
    if (!transportFailed && m_nResponseCode != kBadRequestStatus && m_nResponseCode != kNotFoundStatus &&
        TellIfRefused(kSourceId, jov::options::ids::kProfitScoreApiKey)) {
        ClearResponse();
        return false;
    }
    streamInfo_ = std::make_unique<CProfitScoreStreamInfo>();
    const std::string body(ResponseView());
    // A service that could not be reached says nothing of the symbol: the connection failed.
    if (body.empty() && transportFailed) return false;
    if (body.empty()) {
        barSet->InvalidSymbol = true;
        AddStatusLine(kSourceId, L"Symbol Not Found");
        return true;
    }
    if (body.find("[BadRequest]") != std::string::npos) {
        barSet->InvalidSymbol = true;
        AddStatusLine(kSourceId, L"Symbol Not Found");
    }
    CJsonDocument document;
    bool result = false;
    if (!document.Parse(body.c_str()) || !document.GetRoot()) {
        AddStatusLine(kSourceId, L"Data Error");
    } else {
        result = true;
        CJsonItem& root = *document.GetRoot();
        if (document.document.IsObject()) {
            for (; root.hasCurrent; root.Next()) {
                if (root.IsNamed(L"metadata"))
                    ReadTabStreams(root);
                else if (root.IsNamed(L"data"))
                    ReadStreamList(root, periodKind);
            }
        }
    }
    barSet->EvaluateGap();
    if (barSet->BarCount() == 0) barSet->InvalidSymbol = true;
    ClearResponse();
    return result;
}

void CMedTechAnalytics::ReadTabStreams(CJsonItem& metadata) {
    const rapidjson::Value* value = metadata.Current();
    if (!value || !value->IsObject()) return;
    std::unique_ptr<CJsonItem> first = metadata.GetChild();
    // Only a leading "tab_to_streams" is read.
    if (!first || !first->hasCurrent || !first->IsNamed(L"tab_to_streams")) return;
    const rapidjson::Value* entries = first->Current();
    if (!entries || !entries->IsArray()) return;
    ForEachChild(*first, [&](CJsonItem& entry) { ReadTabStream(entry); });
}

void CMedTechAnalytics::ReadTabStream(CJsonItem& entry) {
    ForEachChild(entry, [&](CJsonItem& member) {
        if (member.IsNamed(L"name")) {
            streamInfo_->tabStreamName = StringValue(member);
        } else if (member.IsNamed(L"id")) {
            ForEachChild(member, [&](CJsonItem& id) {
                bool isNull = false;
                streamInfo_->tabStreamId = id.GetInt(isNull);
            });
        }
    });
}

void CMedTechAnalytics::ReadStreamList(CJsonItem& data, int periodKind) {
    const rapidjson::Value* value = data.Current();
    if (!value || !value->IsArray()) return;
    ForEachChild(data, [&](CJsonItem& stream) {
        const rapidjson::Value* object = stream.Current();
        if (!object || !object->IsObject()) return;
        ForEachChild(stream, [&](CJsonItem& member) {
            if (member.IsNamed(L"id")) {
                bool isNull = false;
                streamInfo_->streamId = member.GetInt(isNull);
            } else if (member.IsNamed(L"metadata")) {
                ReadStreamMetadata(member);
            } else if (member.IsNamed(L"data")) {
                ReadStreamPoints(member, periodKind);
            }
        });
    });
}

void CMedTechAnalytics::ReadStreamMetadata(CJsonItem& metadata) {
    CProfitScoreStreamInfo& info = *streamInfo_;
    const struct {
        const wchar_t* name;
        CString CProfitScoreStreamInfo::*field;
    } kTexts[] = {
        {L"asof", &CProfitScoreStreamInfo::asOf},
        {L"name", &CProfitScoreStreamInfo::name},
        {L"namespace", &CProfitScoreStreamInfo::streamNamespace},
        {L"title", &CProfitScoreStreamInfo::title},
        {L"frequency", &CProfitScoreStreamInfo::frequency},
        {L"last_updated", &CProfitScoreStreamInfo::lastUpdated},
        {L"status", &CProfitScoreStreamInfo::status},
    };
    ForEachChild(metadata, [&](CJsonItem& member) {
        for (const auto& row : kTexts) {
            if (member.IsNamed(row.name)) {
                info.*row.field = StringValue(member);
                return;
            }
        }
        if (member.IsNamed(L"imputed")) {
            const rapidjson::Value* value = member.Current();
            info.imputed = value && value->IsTrue();
        } else if (member.IsNamed(L"fields")) {
            ForEachChild(member, [&](CJsonItem& field) {
                if (!info.fields.IsEmpty()) info.fields += L",";
                info.fields += StringValue(field);
            });
        }
    });
}

void CMedTechAnalytics::ReadStreamPoints(CJsonItem& points, int periodKind) {
    const rapidjson::Value* value = points.Current();
    if (!value || !value->IsArray()) return;
    ForEachChild(points, [&](CJsonItem& entry) {
        std::unique_ptr<CJsonItem> object = entry.GetChild();
        if (!object) return;
        const CDateValuePoint point(*object);
        const double date = ParseDateText(point.dateText, CString());
        auto bar = std::make_unique<CHistoricBar>();
        bar->Set(date, point.value, point.value, point.value, point.value, 0.0, 0, 0.0);
        if (bar->day <= 0) return;
        bar->AlignDateToPeriod(periodKind);
        if (!IsDayFinal(bar->day)) return;
        // The points of one week or month (monthly bars are made from the daily stream) make one
        // bar: its first value opens it and its last closes it. Added as it stands, a later point
        // of the period was dropped, and the month's close was its first day's value.
        const auto& held = barSet->Bars();
        if ((IsWeeklyKind(periodKind) || IsMonthlyKind(periodKind)) && !held.empty() &&
            held.back()->day == bar->day) {
            CHistoricBar& period = *held.back();
            period.high = std::max(period.high, point.value);
            period.low = std::min(period.low, point.value);
            period.close = point.value;
            return;
        }
        barSet->AddBar(std::move(bar));
    });
}

bool CMedTechAnalytics::IsDayFinal(std::int32_t day) {
    double now = jov::Clock::OleNow();
    if (const CGlobalOptions* options = GetGlobalOptions())
        now = options->GetMarketTime().LocalToMarketTime(now);
    const double today = std::floor(now);
    if (day < today) return true;
    if (day > today) return false;
    return now - today >= kSettledTimeOfDay;
}
