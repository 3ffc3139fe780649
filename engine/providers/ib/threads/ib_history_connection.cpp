#include "engine/providers/ib/threads/ib_history_connection.h"

#include "engine/historic/thread/msg_thread_base.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/providers/ib/ib_intraday_quarter_files.h"
#include "platform/win/text_convert.h"

CIBHistoryConnection::CIBHistoryConnection(CMsgThreadBase& thread)
    : thread_(thread), wrapper_(nullptr, &thread) {}

bool CIBHistoryConnection::IsConnected() const {
    std::lock_guard hold(lock_);
    return wrapper_.Connected && wrapper_.Socket.isConnected();
}

void CIBHistoryConnection::EndJobWithoutConnection() {
    CHistoricRetrievalInfo* retrieval = thread_.GetRetrieval();
    if (!retrieval || thread_.IsDone()) return;
    CHistoricBarSet& bars = IBRetrievalBarSet(*retrieval);
    bars.ConnectionFailed = true;
    bars.ProviderNotAsked = true;
    retrieval->statusText = L"NO CONNECT";
    wrapper_.PendingHistoric.reset();
    thread_.CompleteIBRequest();
}

void CIBHistoryConnection::Connect() {
    std::lock_guard hold(lock_);
    wrapper_.Connect();
    if (!wrapper_.Connected) EndJobWithoutConnection();
}

void CIBHistoryConnection::RequestHistory() {
    std::lock_guard hold(lock_);
    wrapper_.RequestHistory(nullptr);
    if (!wrapper_.Connected) EndJobWithoutConnection();
}

void CIBHistoryConnection::ProcessMessages() {
    std::lock_guard hold(lock_);
    const bool wasConnected = wrapper_.Connected;
    wrapper_.ProcessMessages();
    // A connection lost under a request ends it; the next job connects again.
    if (wasConnected && !wrapper_.Connected && thread_.HasIBRequestInProgress()) EndJobWithoutConnection();
}

CString CIBHistoryConnection::GetConnectionTime() const {
    std::lock_guard hold(lock_);
    if (!wrapper_.Connected) return CString();
    return CString(jov::WideFromUtf8(wrapper_.Socket.ConnectionTime()).c_str());
}

void CIBHistoryConnection::Disconnect() {
    std::lock_guard hold(lock_);
    wrapper_.Disconnect();
    if (thread_.HasIBRequestInProgress()) EndJobWithoutConnection();
}

void InstallIBHistoryConnections() {
    SetIBHistoryClientFactory([](CMsgThreadBase& thread) -> std::unique_ptr<IIBHistoryClient> {
        return std::make_unique<CIBHistoryConnection>(thread);
    });
}
