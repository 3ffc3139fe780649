#include "engine/net/local_http_server.h"

#include <boost/asio/dispatch.hpp>
#include <boost/system/system_error.hpp>

#include "platform/win/text_convert.h"

namespace http::server {
namespace {

// The marker counts only after the first character of the captured text.
bool ContainsAfterFirst(const CString& text, const CString& marker) { return text.Find(marker) > 0; }

void SetHtmlUtf8(response& reply, int status, std::string content) {
    reply.status = status;
    reply.content = std::move(content);
    reply.headers = {{"Content-Length", std::to_string(reply.content.size())},
                     {"Content-Type", "text/html;charset=UTF-8"}};
}

}  // namespace

void cMyRequestHandler::answer(const request_record& request, response& reply) {
    const CString target(jov::WideFromUtf8(request.uri));
    static const CString kCode = L"code=";
    static const CString kOAuthToken = L"?oauth_token=";

    int marker = target.Find(kCode);
    int skip = kCode.GetLength();
    if (marker < 0) {
        marker = target.Find(kOAuthToken);
        skip = kOAuthToken.GetLength();
    }
    if (marker >= 0) {
        const CString captured = target.Mid(marker + skip);
        CLocalHttpServer::Capture kind = CLocalHttpServer::kAuthorizationCode;
        if (ContainsAfterFirst(captured, CString(L"state=") + CLocalHttpServer::kTradierState))
            kind = CLocalHttpServer::kTradierCode;
        else if (ContainsAfterFirst(captured, L"&session="))
            kind = CLocalHttpServer::kSchwabCode;
        else if (ContainsAfterFirst(captured, L"&oauth_verifier="))
            kind = CLocalHttpServer::kETradeToken;
        holder_.StoreCapture(kind, captured);
        SetHtmlUtf8(reply, 200, CLocalHttpServer::kConfirmation);
        return;
    }
    if (target.Find(CLocalHttpServer::kProbeQuery) >= 0) {
        SetHtmlUtf8(reply, 200, CLocalHttpServer::kProbeAnswer);
        return;
    }
    reply = response::make_stock(501);
    reply.headers[1].value = "text/html;charset=UTF-8";
}

}  // namespace http::server

CLocalHttpServer::CLocalHttpServer(int port, std::chrono::milliseconds connectionTimeLimit)
    : m_handler(*this), m_listener(kBindAddress, port, m_handler, connectionTimeLimit), m_nPort(port) {}

std::unique_ptr<CLocalHttpServer> CLocalHttpServer::Create(int port, CString* error) {
    try {
        return std::make_unique<CLocalHttpServer>(port);
    } catch (const boost::system::system_error& e) {
        if (error) *error = CString(e.what());
        return nullptr;
    }
}

void CLocalHttpServer::Stop() {
    boost::asio::dispatch(m_listener.io(), [this] { m_listener.on_stop(); });
}

CString CLocalHttpServer::CapturedText(Capture kind) const {
    std::lock_guard lock(m_textLock);
    return m_strCaptured[kind];
}

void CLocalHttpServer::StoreCapture(Capture kind, const CString& text) {
    {
        std::lock_guard lock(m_textLock);
        m_strCaptured[kind] = text;
    }
    m_bReceived[kind].store(true, std::memory_order_release);
}
