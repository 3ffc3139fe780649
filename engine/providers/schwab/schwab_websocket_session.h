#pragma once
// CjovWSocketsSchwab: the session of Schwab's streamer (source SCHWAB2, 11). One websocket
// connection carries every symbol group, each group one level-one service (equities, options,
// futures, future options, forex), and the account-activity notices when a worksheet asks for
// account data. The address and the client ids come from the first streamer record of the
// user preference; the access token authorises the LOGIN request, which never reaches a log.
// Every request carries an increasing request id; answers come as "response", "notify" and
// "data" arrays.

#include <atomic>

#include "engine/net/websocket_session.h"
#include "platform/win/hwnd.h"

class CJsonItem;

class CjovWSocketsSchwab : public CjovWSockets2023 {
  public:
    static constexpr int kSourceId = 11;

    explicit CjovWSocketsSchwab(CStreamSymbolLists* symbolLists);

    // Starts the one websocket thread; its address is replaced by the preference's before it
    // connects.
    void StartEndpoint();

    void Maintain() override;
    CString BuildMessage(const CString& kind, const CString& symbol, const std::list<CString>* symbols,
                         bool& send) override;
    bool ParseMessage(int index, const CString& text) override;
    bool ParseFrame(int index, const std::string& utf8) override;
    bool IsReady(int index) override;
    void StopAll() override;
    bool SubscribePending(int index, bool all) override;

    // Sends the group's pending additions ("SUBS", or "ADD" to a stream that has symbols) or
    // removals ("UNSUBS") as one request of the group's service.
    void SubscribeByService(int groupKind, bool remove);
    void SubscribeAccountActivity();
    bool HandleResponse(const CString& command, CJsonItem& content);
    void HandleNotify(CJsonItem& content);
    void ApplyLevelOne(CJsonItem& content, const CString& service);

    // Told (WM_USER+21 with the source id) when a quote record changed; set by the streaming
    // thread before the endpoint starts.
    HWND notifyWindow = nullptr;
    std::atomic<bool> streamerReady{false};
    int lastResponseCode = -1;
    CString lastResponseText;

  private:
    // The request envelope of a service and command with its parameters (name, value pairs),
    // compact JSON with the next request id.
    CString BuildRequest(const wchar_t* service, const wchar_t* command,
                         std::initializer_list<std::pair<const wchar_t*, CString>> parameters);
    // Reads "code" and "msg" of a response or notify content.
    void ReadResult(CJsonItem& content);

    std::atomic<std::int32_t> requestCounter_{0};
    CString customerId_, correlationId_, channel_, functionId_;
    bool refusalLogged_ = false;
};
