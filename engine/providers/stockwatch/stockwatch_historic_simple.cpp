#include "engine/providers/stockwatch/stockwatch_historic_simple.h"

#include <chrono>
#include <string>

#include "engine/core/status_logs.h"
#include "engine/net/url_encode.h"
#include "engine/options/data_files.h"
#include "engine/options/global_options.h"
#include "engine/options/option_ids.h"
#include "platform/win/clock.h"
#include "platform/win/file.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace {

constexpr UINT kMsgProgress = 0x0400 + 4;  // 1028
constexpr std::int32_t kOptionRetrieveStatus = 106;
constexpr const char* kLimitText = "usage limit has been exceeded";
constexpr const char* kWebPageText = "<!DOCTYPE HTML>";

CString StockwatchHost() {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetStringOption(jov::options::ids::kStockwatchHost) : CString();
}

// The host part of an address ("https://host:port/..." gives "host:port").
CString HostOf(const CString& address) {
    CString host = address;
    const int scheme = host.Find(L"://");
    if (scheme >= 0) host = host.Mid(scheme + 3);
    const int slash = host.Find(L'/');
    return slash >= 0 ? host.Left(slash) : host;
}

void SetRetrieveStatus() {
    if (CGlobalOptions* options = GetGlobalOptions()) options->SetLongOption(kOptionRetrieveStatus, 1);
}

CString DayText(std::int32_t day, const wchar_t* format) {
    const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(day - 25569))};
    CString text;
    text.Format(format, static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
    return text;
}

}  // namespace

void CStockwatchHistoricSimple::Log(const CString& text) const { GetStatusLog(sourceId)->AddLine(text, true); }

void CStockwatchHistoricSimple::Notify(LPARAM code) const {
    if (notifyWindow) PostMessage(notifyWindow, kMsgProgress, 0, code);
}

bool CStockwatchHistoricSimple::Open() {
    const CString host = StockwatchHost();
    SetExtraHeaders(L"Connection: Keep-Alive", L"Host: " + HostOf(host), L"Accept-language: en");
    return CjovCurlSingle::Open(L"HistoricStockWatch", host, false, true);
}

bool CStockwatchHistoricSimple::RequestMarketDay(std::int32_t day) {
    CString path;
    path.Format(L"/Quote/Download.aspx?type=date&format=ascii&dest=file&date=%s&exopt=Y&ex=%s&ats=N&id=%s&pw=%s",
                DayText(day, L"%04d%02u%02u").GetString(), UrlEncodeUtf8(exchangeCode).GetString(),
                UrlEncodeUtf8(loginId).GetString(), UrlEncodeUtf8(password).GetString());
    if (!Perform(path, L"", false)) return false;
    if (TakeError()) {
        Close();
        m_nState = kStateIdle;
        return false;
    }
    return true;
}

bool CStockwatchHistoricSimple::SaveReply(const CString& name) {
    fileName = name;
    savedPath.Empty();
    const std::string_view reply = ResponseView();
    bool saved = false;
    if (reply.empty()) {
        saved = false;
    } else if (reply.size() < static_cast<size_t>(kShortestData)) {
        if (reply.find(kLimitText) != std::string_view::npos) {
            Notify(3);
            Log(L"Stockwatch: Your daily usage limit has been exceeded...");
            SetRetrieveStatus();
        }
    } else if (reply.find(kWebPageText) != std::string_view::npos) {
        Notify(2);
        Log(L"Stockwatch: Problem with ID? Should not be email?");
        SetRetrieveStatus();
    } else {
        Log(L"Connection OK");
        Notify(2);
        const CGlobalOptions* options = GetGlobalOptions();
        CFile file;
        if (options && options->GetDataFiles().OpenStockwatchFile(exchangeCode, fileName, file, jov::options::kOpenWrite)) {
            const CString stamp = L"JOV    " + DayText(static_cast<std::int32_t>(jov::Clock::OleNow()), L"%04d-%02u-%02u") + L"\r\n";
            const std::string stampBytes = stamp.ToUtf8();
            saved = file.Write(stampBytes.data(), static_cast<UINT>(stampBytes.size())) &&
                    file.Write(reply.data(), static_cast<UINT>(reply.size()));
            if (saved) savedPath = file.GetFilePath();
            file.Close();
        }
    }
    ClearResponse();
    return saved;
}
