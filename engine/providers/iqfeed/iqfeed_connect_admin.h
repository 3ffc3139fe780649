#pragma once
// CIQFeedConnectAdmin: the session on the client's admin port. It starts or finds the client,
// registers the engine with it and follows the client's "STATS" status reports; the streaming
// thread reads the connected flag from it.

#include "engine/providers/iqfeed/iqfeed_session.h"

class CIQFeedConnectAdmin : public CIQFeedSession {
  public:
    CIQFeedConnectAdmin();

    void Connect();
    void OnComplete() override;

    // One "S," line / the nineteen fields of "STATS"; false when the line is cut.
    bool ParseAdminMessage(const char* bytes, int& position, int count);
    bool ParseStats(const char* bytes, int& position, int count);

    bool IsConnected() const { return connected_; }
    bool HasStatus() const { return m_nConnectionState == kOpenStateReceiving; }
    // The client's admin port could not be reached on the last tries (the client is not
    // running, and could not be started).
    static bool IsClientUnreachable();

    // The values of the last "STATS" message.
    CString serverAddress;
    int serverPort = 0, maxSymbols = 0, activeSymbols = 0, clientCount = 0, secondsSinceUpdate = 0,
        reconnections = 0, attemptedReconnections = 0;
    CString startTime, marketTime, status, clientVersion, login;
    double rates[6] = {};

  private:
    void CheckClientVersion();
    // Closes the session and clears its status: the streaming thread's next pass reconnects.
    void Drop();

    bool connected_ = false;
    bool statusChanged_ = true;
    bool marketTimeDue_ = true;
};
