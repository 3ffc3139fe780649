#include "engine/net/jov_websocket_ppssl.h"

#include "engine/net/net_settings.h"
#include "platform/win/text_convert.h"

CjovWebSocketPPSSL::CjovWebSocketPPSSL() {
    jov::net::WsClientEndpoint::Handlers handlers;
    handlers.onOpen = [this] { OnOpened(); };
    handlers.onFail = [this] { OnFailed(); };
    handlers.onClose = [this] { OnClosed(); };
    handlers.onMessage = [this](const std::string& payload, bool isText) {
        if (isText) OnTextMessage(CString(jov::WideFromUtf8(payload).c_str()));
    };
    endpoint_ = std::make_unique<jov::net::WsClientEndpoint>(
        std::move(handlers),
        jov::net::WsClientEndpoint::Options{jov::net::GetNetSettings().caBundleFile, nullptr});
}

CjovWebSocketPPSSL::~CjovWebSocketPPSSL() = default;

bool CjovWebSocketPPSSL::Connect(const CString& url) { return endpoint_->ConnectAndRun(url.ToUtf8()); }

bool CjovWebSocketPPSSL::Send(const CString& text) { return endpoint_->SendText(text.ToUtf8()); }

void CjovWebSocketPPSSL::CloseConnection() { endpoint_->Close(1000, ""); }
