#include "engine/providers/stockwatch/stockwatch_historic_simple.h"

#include <string>

#include "engine/core/date_helpers.h"
#include "engine/core/status_logs.h"
#include "engine/net/url_encode.h"
#include "engine/providers/stockwatch/stockwatch_host.h"
#include "engine/settings/data_files.h"
#include "engine/settings/global_options.h"
#include "platform/win/clock.h"
#include "platform/win/file.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace {

constexpr UINT kMsgProgress = 0x0400 + 4;  // 1028
constexpr std::int32_t kOptionPassword = 104;
constexpr std::int32_t kOptionRetrieveStatus = 106;
constexpr const char* kLimitText = "usage limit has been exceeded";
constexpr const char* kWebPageText = "<!DOCTYPE HTML>";

void SetRetrieveStatus() {
    if (CGlobalOptions* options = GetGlobalOptions()) options->SetLongOption(kOptionRetrieveStatus, 1);
}

// The day as "YYYYMMDD", the form the download asks for.
CString CompactDayText(std::int32_t day) {
    CString text = IsoDayText(day);
    text.Replace(L"-", L"");
    return text;
}

}  // namespace

void CStockwatchHistoricSimple::Log(const CString& text) const {
    GetStatusLog(sourceId)->AddLine(text, true);
}

void CStockwatchHistoricSimple::Notify(LPARAM code) const {
    if (notifyWindow) PostMessage(notifyWindow, kMsgProgress, 0, code);
}

bool CStockwatchHistoricSimple::Open() {
    const CString host = StockwatchAddress();
    SetExtraHeaders(L"Connection: Keep-Alive", L"Host: " + HostOfAddress(host), L"Accept-language: en");
    return CjovCurlSingle::Open(L"HistoricStockWatch", host, false, true);
}

bool CStockwatchHistoricSimple::RequestMarketDay(std::int32_t day) {
    CString path;
    path.Format(
        L"/Quote/Download.aspx?type=date&format=ascii&dest=file&date=%s&exopt=Y&ex=%s&ats=N&id=%s&pw=%s",
        CompactDayText(day).GetString(), UrlEncodeUtf8(exchangeCode).GetString(),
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
    // A server's error page (a 503 while Stockwatch is busy) is no day file: kept, it would be
    // recorded as the day's data and the day never asked for again.
    if (TellIfRefused(sourceId, kOptionPassword)) {
        ClearResponse();
        return false;
    }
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
        if (options && options->GetDataFiles().OpenStockwatchFile(exchangeCode, fileName, file,
                                                                  jov::options::kOpenWrite)) {
            const CString stamp = L"JOV    " + IsoDayText(static_cast<int>(jov::Clock::OleNow())) + L"\r\n";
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
