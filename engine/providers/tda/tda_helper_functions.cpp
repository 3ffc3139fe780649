#include "engine/providers/tda/tda_helper_functions.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <initializer_list>
#include <utility>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/core/date_helpers.h"
#include "engine/core/text_helpers.h"
#include "engine/net/url_encode.h"
#include "engine/providers/tda/tda_user_principals.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"
#include "platform/win/text_convert.h"
#include "platform/win/tick_count.h"

namespace {

constexpr std::int32_t kOptionIntradayMinutes = 29;   // INTRAFREQUENCY
constexpr std::int32_t kOptionIntradaySeconds = 190;  // INTRAMINORSEC
constexpr std::int32_t kOptionStreamSpeed = 276;      // the streamer's quality of service
constexpr std::int32_t kOptionOwnConsumerKey = 283;
constexpr int kUnixEpochDay = 25569;
constexpr int kEarliestDay = 9495;

// Joins the numbers of the inclusive ranges with the separator.
CString JoinRanges(const wchar_t* prefix, const wchar_t* separator,
                   std::initializer_list<std::pair<int, int>> ranges) {
    CString text = prefix;
    bool first = true;
    for (const auto& [from, to] : ranges)
        for (int number = from; number <= to; ++number) {
            if (!first) text += separator;
            first = false;
            CString part;
            part.Format(L"%d", number);
            text += part;
        }
    return text;
}

// Local now shifted to exchange time when the market time service knows the offset.
double ExchangeNow() {
    double now = GetLocalNow();
    const CGlobalOptions* options = GetGlobalOptions();
    if (now > 30000 && options && options->GetMarketTime().IsTimeSet())
        now -= options->GetMarketTime().GetLocalMinusMarket();
    return now;
}

// A local date and time as Unix seconds, daylight saving decided by the system.
std::int64_t LocalOleToUnixSeconds(double ole) {
    using namespace std::chrono;
    const double whole = std::floor(ole);
    const year_month_day date{sys_days{days{static_cast<int>(whole) - kUnixEpochDay}}};
    const long secondsOfDay = std::lround((ole - whole) * 86400.0);
    std::tm parts{};
    parts.tm_year = static_cast<int>(date.year()) - 1900;
    parts.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    parts.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    parts.tm_hour = static_cast<int>(secondsOfDay / 3600);
    parts.tm_min = static_cast<int>(secondsOfDay / 60 % 60);
    parts.tm_sec = static_cast<int>(secondsOfDay % 60);
    parts.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&parts));
}

int MinuteFrequency(int kind) {
    if (kind <= 3 || kind == 7 || kind == 8) return 1;
    const CGlobalOptions* options = GetGlobalOptions();
    int minutes = options ? options->GetLongOption(kOptionIntradayMinutes) : 0;
    if (options && options->GetLongOption(kOptionIntradaySeconds) == 1) minutes = 0;
    if (minutes < 5) return 1;
    if (minutes < 10) return 5;
    if (minutes < 15) return 10;
    if (minutes < 30) return 15;
    return 30;
}

std::string Utf8(const CString& text) { return text.ToUtf8(); }

}  // namespace

CString TdaApiBase() {
    const CGlobalOptions* options = GetGlobalOptions();
    CString base = options ? options->GetStringOption(jov::options::ids::kTdaApiHost) : CString();
    while (base.Right(1) == L"/") base = base.Left(base.GetLength() - 1);
    return base;
}

std::int64_t DayToEpochMillis(int day) {
    if (day < kEarliestDay + 1) day = kEarliestDay;
    return static_cast<std::int64_t>(day - kUnixEpochDay) * 86400 * 1000;
}

CTDAHelperFunctions::CTDAHelperFunctions()
    : clientVersion(L"26.1.1"),
      sourceTag(L"KW"),
      realtimeSourceId(9),
      historicSourceId(1005),
      fieldNumbers{JoinRanges(L"&T=", L"+", {{0, 18}, {22, 34}, {37, 38}, {40, 40}}),
                   JoinRanges(L"&T=", L"+", {{0, 17}, {19, 24}, {26, 29}, {31, 36}}),
                   CString(),
                   JoinRanges(L"", L",", {{0, 18}, {22, 34}, {37, 52}}),
                   JoinRanges(L"", L",", {{0, 41}}),
                   JoinRanges(L"", L",", {{0, 35}}),
                   JoinRanges(L"", L",", {{0, 35}}),
                   JoinRanges(L"", L",", {{0, 16}, {18, 28}})} {}

CString CTDAHelperFunctions::GetClientId() const {
    const CGlobalOptions* options = GetGlobalOptions();
    if (!options) return CString();
    CString key = options->GetStringOption(kOptionOwnConsumerKey);
    if (key.IsEmpty()) key = options->GetStringOption(jov::options::ids::kTdaClientId);
    return key + kClientIdSuffix;
}

CPriceHistoryRange PriceHistoryRange(int kind, int startDay) {
    CPriceHistoryRange range;
    const bool yearly = kind >= 1 && kind <= 3;
    range.periodType = yearly ? L"year" : L"day";
    range.frequencyType = kind == 1 ? L"daily" : kind == 2 ? L"weekly" : kind == 3 ? L"monthly" : L"minute";
    range.frequency = MinuteFrequency(kind);
    const int daysBack = kind == 8 ? 0 : 10;
    const double now = ExchangeNow();
    const int endDay = static_cast<int>(std::floor(now));
    if (startDay != 0) {
        range.startMillis = DayToEpochMillis(FirstDayOfMonth(startDay));
        range.endMillis = DayToEpochMillis(endDay);
    } else {
        range.startMillis = DayToEpochMillis(endDay - daysBack);
        range.endMillis = LocalOleToUnixSeconds(now) * 1000;
    }
    return range;
}

CString CTDAHelperFunctions::BuildPriceHistoryPath(int kind, const CString& symbol, int startDay) const {
    const CPriceHistoryRange range = PriceHistoryRange(kind, startDay);
    // The symbol is a path segment: a slash or query character in it must not change the path.
    const CString encodedSymbol = UrlEncodePathSegment(symbol);
    const CString apiKey = UrlEncodeText(GetClientId());
    CString path;
    if (startDay != 0) {
        path.Format(
            L"/v1/marketdata/%s/pricehistory?periodType=%s&frequencyType=%s&startDate=%lld&endDate=%lld"
            L"&apikey=%s",
            encodedSymbol.GetString(), range.periodType, range.frequencyType,
            static_cast<long long>(range.startMillis), static_cast<long long>(range.endMillis),
            apiKey.GetString());
    } else {
        path.Format(
            L"/v1/marketdata/%s/pricehistory?periodType=%s&frequencyType=%s&frequency=%d&startDate=%lld"
            L"&endDate=%lld&needExtendedHoursData=%s&apikey=%s",
            encodedSymbol.GetString(), range.periodType, range.frequencyType, range.frequency,
            static_cast<long long>(range.startMillis), static_cast<long long>(range.endMillis), L"true",
            apiKey.GetString());
    }
    return path;
}

CString CTDAHelperFunctions::GetStreamerUrl() const {
    if (!userPrincipals) return CString();
    return L"wss://" + userPrincipals->streamerSocketUrl.text + L"/ws";
}

CString CTDAHelperFunctions::BuildLoginRequest(std::int64_t requestId) const {
    const CTDAAccounts* account = userPrincipals ? userPrincipals->FirstAccount() : nullptr;
    if (!account) return CString();
    const CGlobalOptions* options = GetGlobalOptions();
    int quality = options ? options->GetLongOption(kOptionStreamSpeed) : 2;
    if (quality < 0 || quality > 5) quality = 2;
    const CTDAUserPrincipals& principals = *userPrincipals;
    const CString& stamp = principals.tokenTimestamp.text;
    const double when = ParseDateText(stamp.Left(10), stamp.Mid(11, 8));
    CString timestamp;
    // The stamp is whole seconds: rounding, not truncation, keeps a day fraction's binary error
    // from taking a second off.
    timestamp.Format(L"%lld", static_cast<long long>(std::llround((when - kUnixEpochDay) * 86400.0)) * 1000);
    CString credential;
    credential.Format(
        L"userid=%s&token=%s&company=%s&segment=%s&cddomain=%s&usergroup=%s&accesslevel=%s&authorized=%s&acl="
        L"%s"
        L"&timestamp=%s&appid=%s",
        account->accountId.text.GetString(), principals.token.text.GetString(),
        account->company.text.GetString(), account->segment.text.GetString(),
        account->accountCdDomainId.text.GetString(), principals.userGroup.text.GetString(),
        principals.streamerAccessLevel.text.GetString(), L"Y", principals.acl.text.GetString(),
        timestamp.GetString(), principals.appId.text.GetString());

    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("credential");
    writer.String(Utf8(UrlEncodeText(credential)).c_str());
    writer.Key("token");
    writer.String(Utf8(principals.token.text).c_str());
    writer.Key("version");
    writer.String("1.0");
    writer.Key("qoslevel");
    writer.Int(quality);
    writer.EndObject();
    return BuildStreamerRequest(requestId, L"ADMIN", L"LOGIN",
                                CString(jov::WideFromUtf8(buffer.GetString()).c_str()));
}

CString CTDAHelperFunctions::BuildStreamerRequest(std::int64_t requestId, const CString& service,
                                                  const CString& command, const CString& parameters) const {
    rapidjson::Document document;
    document.SetObject();
    auto& allocator = document.GetAllocator();
    auto text = [&](const CString& value) {
        rapidjson::Value copy;
        const std::string utf8 = Utf8(value);
        copy.SetString(utf8.c_str(), static_cast<rapidjson::SizeType>(utf8.size()), allocator);
        return copy;
    };
    rapidjson::Value request(rapidjson::kObjectType);
    request.AddMember("service", text(service), allocator);
    request.AddMember("requestid", static_cast<int64_t>(requestId), allocator);
    request.AddMember("command", text(command), allocator);
    if (userPrincipals) {
        if (const CTDAAccounts* account = userPrincipals->FirstAccount())
            request.AddMember("account", text(account->accountId.text), allocator);
        request.AddMember("source", text(userPrincipals->appId.text), allocator);
    }
    rapidjson::Value parameterObject(rapidjson::kObjectType);
    if (!parameters.IsEmpty()) {
        rapidjson::Document parsed(&allocator);
        const std::string utf8 = Utf8(parameters);
        parsed.Parse(utf8.c_str());
        if (!parsed.HasParseError() && parsed.IsObject()) parameterObject.CopyFrom(parsed, allocator);
    }
    request.AddMember("parameters", parameterObject, allocator);
    rapidjson::Value requests(rapidjson::kArrayType);
    requests.PushBack(request, allocator);
    document.AddMember("requests", requests, allocator);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return CString(jov::WideFromUtf8(buffer.GetString()).c_str());
}

void TdaWait(int milliseconds) {
    if (jov::Clock::IsFixed())
        jov::Clock::Advance(std::chrono::milliseconds(milliseconds));
    else
        Sleep(static_cast<DWORD>(milliseconds));
}
