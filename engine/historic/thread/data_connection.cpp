#include "engine/historic/thread/data_connection.h"

#include <chrono>
#include <cstring>
#include <string_view>

#include "engine/core/status_logs.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/model/bars/historic_bar_parse.h"
#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/model/bars/historic_settings.h"
#include "engine/net/raw_tcp_socket.h"
#include "engine/net/url_encode.h"
#include "engine/net/web_grab.h"
#include "engine/settings/global_options.h"
#include "engine/settings/proxy_settings.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace {

constexpr UINT kMsgProgress = 0x0400 + 4;  // 1028
constexpr int kLineLimit = 254;

struct CalendarDay {
    int year, month, day;
};

CalendarDay CalendarOf(std::int32_t oleDay) {
    const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(oleDay - 25569))};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day()))};
}

bool Contains(const CString& page, const wchar_t* text) { return page.Find(text) >= 0; }

}  // namespace

CDataConnection::CDataConnection(CMsgThreadBase* owner) : owner_(owner) {}

CHistoricRetrievalInfo& CDataConnection::Retrieval() const { return *owner_->GetRetrieval(); }

bool CDataConnection::StopRequested() const { return owner_ && owner_->IsStopRequested(); }

void CDataConnection::Log(const CString& text) const {
    if (!owner_) return;
    // A retrieval logs under its historical source; a live quote's backfill under the real-time
    // source of its job.
    const std::int32_t source =
        owner_->GetRetrieval() ? owner_->GetRetrieval()->sourceId : owner_->GetJobSourceId();
    if (source != 0) GetStatusLog(source)->AddLine(text, true);
}

void CDataConnection::NotifyOwner(LPARAM code) const {
    if (owner_ && owner_->GetNotifyWindow()) PostMessage(owner_->GetNotifyWindow(), kMsgProgress, 0, code);
}

bool CDataConnection::DownloadPage(const CString& address, CString& page, int& error) {
    CWebGrab grab;
    grab.m_nReceiveTimeout = kReceiveTimeoutMs;
    grab.m_bReload = true;
    ApplyProxySettings(grab, GetGlobalOptions());
    error = 0;
    const bool ok = grab.Grab(error, page, address, host, cookie, headerLines[0], headerLines[1],
                              headerLines[2], headerLines[3]);
    if (!ok) page.Empty();
    return ok;
}

std::unique_ptr<CRawTcpSocket> CDataConnection::ConnectTcp() {
    auto socket = std::make_unique<CRawTcpSocket>();
    if (!socket->Connect(host, port)) return nullptr;
    return socket;
}

bool CDataConnection::SendRawRequest(RawBuffer& buffer) {
    buffer.back() = '\0';  // the request ends inside the buffer whatever the caller wrote
    std::unique_ptr<CRawTcpSocket> socket = ConnectTcp();
    if (!socket) return false;
    const std::size_t length = std::strlen(buffer.data());
    if (socket->Send(buffer.data(), length) == 0) return false;
    if (!socket->WaitReadable(rawReplyWait)) return false;
    std::size_t received = 0;
    const std::size_t capacity = buffer.size() - 1;
    while (received < capacity) {
        const long count = socket->Receive(buffer.data() + received, capacity - received);
        if (count <= 0) break;
        received += static_cast<std::size_t>(count);
        if (StopRequested()) return false;
        if (received < capacity && !socket->WaitReadable(rawReplyWait)) return false;
    }
    buffer[received] = '\0';
    socket->Close();
    const std::string_view reply(buffer.data(), received);
    return reply.find("HTTP/1.0 200") != std::string_view::npos ||
           reply.find("HTTP/1.1 200") != std::string_view::npos;
}

bool CDataConnection::FileBar(std::unique_ptr<CHistoricBar> bar) {
    CHistoricRetrievalInfo& retrieval = Retrieval();
    // A bar is filed only once its day is final: today's from 16:30 exchange time on.
    if (!jov::historic::IsDayComplete(bar->day, retrieval.sourceId)) return false;
    bar->AlignDateToPeriod(retrieval.barSet->Kind);
    const std::int32_t day = bar->day;
    if (!retrieval.barSet->AddBar(std::move(bar))) return false;
    HistoricSymbolState& state = retrieval.requestState;
    bool grown = false;
    if (day > state.latestRequestedDate) state.latestRequestedDate = day;
    if (day > state.lastStoredDate) {
        state.lastStoredDate = day;
        grown = true;
    }
    if (state.firstStoredDate == 0 || day < state.firstStoredDate) {
        state.firstStoredDate = day;
        grown = true;
    }
    if (grown) ++state.storedBarCount;
    return true;
}

void CDataConnection::FailConnection(int error) {
    NotifyOwner(3);
    Retrieval().barSet->ConnectionFailed = true;
    CString line;
    line.Format(L"Connection Failed (%d)", error);
    Log(line);
}

CString CDataConnection::NextPageLine(const CString& page, int& lineStart, int limit) {
    int lineEnd = page.Find(L'\n', lineStart);
    if (lineEnd < 0) lineEnd = page.GetLength();
    CString line = page.Mid(lineStart, lineEnd - lineStart).Left(limit);
    line.TrimRight(L"\r");
    lineStart = lineEnd + 1;
    return line;
}

CHistoricBarSet& CDataConnection::StartBarSet(std::int32_t kind, std::int32_t sourceId) {
    CHistoricRetrievalInfo& retrieval = Retrieval();
    retrieval.barSet = std::make_unique<CHistoricBarSet>();
    retrieval.barSet->symbol = retrieval.requestState.symbol;
    retrieval.barSet->Kind = kind;
    retrieval.barSet->sourceId = sourceId;
    return *retrieval.barSet;
}

bool CDataConnection::RetrieveHistory() {
    CHistoricRetrievalInfo& retrieval = Retrieval();
    HistoricSymbolState& state = retrieval.requestState;
    CHistoricBarSet& bars = StartBarSet(state.period, retrieval.sourceId);
    CString trace;
    bool result = false;
    for (;;) {
        if (pageCount > kPageLimit) {
            retrieval.statusText = L"LOOP";
            break;
        }
        if (StopRequested()) break;
        if (state.reset) bars.ReloadAll = true;
        std::int32_t first = 0, last = 0;
        if (!PlanHistoricDateRange(state, first, last, trace)) break;
        const CalendarDay to = CalendarOf(last);
        const CalendarDay from = CalendarOf(first);
        CString address;
        address.Format(urlTemplates[0].GetString(), UrlEncodePathSegment(state.symbol).GetString(),
                       to.month - 1, to.day, to.year, from.month - 1, from.day, from.year);
        CString page;
        int error = 0;
        if (!DownloadPage(address, page, error)) {
            FailConnection(error);
            break;
        }
        trace += L"X";
        ++pageCount;
        if (StopRequested()) break;
        NotifyOwner(2);
        if (Contains(page, L"No data available") || Contains(page, L"<HTML") || Contains(page, L"<html")) {
            if (state.storedBarCount <= 0) {
                state.retrievalStatus = 2;
                bars.InvalidSymbol = true;
                Log(L"Symbol Not Found");
            } else {
                bars.Complete = true;
            }
            result = true;
            break;
        }
        if (Contains(page, L"No Prices in this date range")) {
            bars.Complete = true;
            result = true;
            break;
        }
        int lineStart = page.Find(L'\n');
        if (lineStart < 0) {
            bars.Complete = true;
            result = true;
            break;
        }
        ++lineStart;
        int badLines = 0, filed = 0;
        bool stopped = false;
        while (lineStart < page.GetLength()) {
            if (StopRequested()) {
                stopped = true;
                break;
            }
            const CString line = NextPageLine(page, lineStart, kLineLimit);
            if (line.IsEmpty()) continue;
            if (line.Left(4) == L"<!--" || line.Find(L',') < 0) break;
            std::unique_ptr<CHistoricBar> bar = ParseHistoricBarLine(line, kLayoutGenericCsv);
            if (bar->day <= 0) {
                if (++badLines > kBadLineLimit) bars.Complete = true;
                continue;
            }
            if (FileBar(std::move(bar))) ++filed;
        }
        if (filed == 1 || bars.Complete) {
            bars.Complete = true;
            result = !stopped;
            break;
        }
        if (stopped) break;
    }
    bars.EvaluateGap();
    return result;
}
