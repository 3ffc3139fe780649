#pragma once
// CTDAWebSocket: one connection of the TD Ameritrade streamer. On open it signs in with the
// streamer credentials of the user principals; it reads responses, notifications, heartbeats
// and the data of QUOTE, OPTION, LEVELONE_FUTURES and LEVELONE_FOREX (applied to the quote
// records of source 9), and signs out when asked. It
// subscribes to nothing itself.

#include <atomic>
#include <memory>

#include "engine/net/jov_websocket_ppssl.h"
#include "engine/providers/tda/tda_helper_functions.h"
#include "engine/providers/tda/tda_user_principals.h"
#include "platform/win/hwnd.h"

class CJsonItem;
class CStreamSymbolLists;

class CTDAWebSocket : public CjovWebSocketPPSSL, public CTDAHelperFunctions {
  public:
    static constexpr int kStatusLog = 9;

    // The owner tells the client that its connection is open.
    CTDAWebSocket(CStreamSymbolLists* quoteMap, std::atomic<bool>* ownerConnected,
                  std::unique_ptr<CTDAUserPrincipals> principals);
    ~CTDAWebSocket() override;

    void OnOpened() override;
    void OnClosed() override;
    void OnFailed() override;
    void OnTextMessage(const CString& text) override;
    // The ADMIN / LOGOUT request; false when it could not be sent. Any thread.
    bool SendLogout();

    // The streamer address, or empty when the principals name no plain host (and port): the
    // address must not lead anywhere but a TLS-verified host.
    CString StreamerAddress() const;

    std::atomic<int> requestCounter{0};
    std::atomic<bool> loggedIn{false};
    std::atomic<bool> closed{false};
    std::atomic<bool> problem{false};
    std::atomic<int> lastCode{-1};
    std::atomic<double> lastDataTime{0};  // seconds on the monotonic clock at the last data; 0: none yet
    CString lastMessage;
    // Where quote changes are announced (WM_USER+21, wParam 9); null: nowhere.
    HWND notifyWindow = nullptr;

  private:
    void OnResponse(const CString& command, CJsonItem& content);
    void OnNotify(CJsonItem& content);
    void OnData(const CString& service, CJsonItem& content);
    void ReadCodeAndMessage(CJsonItem& content);
    // Reads each item of the content array as the record and applies it to the quote of its key.
    template <class Record, class Update>
    void ApplyItems(CJsonItem& content, Update update);

    CStreamSymbolLists* quoteMap_;
    std::atomic<bool>* ownerConnected_;
    std::unique_ptr<CTDAUserPrincipals> principals_;
};
