#pragma once
// CIBClientSocket: the engine's side of the trading workstation's socket protocol, for the
// requests the engine makes. It connects only to the workstation on this machine (127.0.0.1),
// agrees one pinned server version in the handshake, sends requests as frames and, inside
// ProcessMessages, reads what arrived and hands each message to the callbacks in the calling
// thread. A message too long, or cut short inside its frame, closes the connection.
//
// Not thread-safe: one owner thread makes every call.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/net/raw_tcp_socket.h"
#include "engine/providers/ib/ib_contract.h"
#include "engine/providers/ib/ib_message_decoder.h"
#include "engine/providers/ib/ib_wire.h"

class IIBCallbacks;

class CIBClientSocket {
  public:
    // The one server version this client speaks; a workstation that answers another is refused.
    static constexpr int kMinServerVersion = 176;
    static constexpr int kMaxServerVersion = 176;
    // The longest the handshake waits for each answer of the workstation.
    static constexpr std::chrono::milliseconds kHandshakeWait{2000};

    explicit CIBClientSocket(IIBCallbacks& callbacks);

    // Texts added to the version offer ("+PACEAPI").
    void setConnectOptions(const std::string& options) { connectOptions_ = options; }
    // Connects to the workstation on this machine, exchanges versions, starts the API session
    // with the client id and reads the session's first messages (through the callbacks) until
    // the workstation hands out the next order id or closes. False with the reason in
    // LastFailure() when no session could be opened.
    bool eConnect(std::uint16_t port, int clientId);
    bool isConnected() const { return connected_; }
    // Closes the socket; the caller tells its callbacks itself.
    void eDisconnect();
    int ServerVersion() const { return serverVersion_; }
    const std::string& ConnectionTime() const { return connectionTime_; }
    const std::string& LastFailure() const { return failure_; }

    // Waits at most `wait` for data, then dispatches every complete message that arrived.
    // A closed or faulty connection calls connectionClosed (the fault in LastFailure()).
    // True when something arrived or the connection ended.
    bool ProcessMessages(std::chrono::milliseconds wait);

    // Requests; each false when it could not be sent (not connected, a text field holding a
    // control character, a send failure). A refused request sends nothing.
    bool reqCurrentTime();
    bool reqMarketDataType(int type);
    bool reqMktData(long id, const CIBContract& contract, const std::string& genericTicks, bool snapshot,
                    bool regulatorySnapshot);
    bool cancelMktData(long id);
    bool reqContractDetails(long id, const CIBContract& contract);
    bool calculateImpliedVolatility(long id, const CIBContract& contract, double optionPrice,
                                    double underPrice);
    bool reqHistoricalData(long id, const CIBContract& contract, const std::string& endDateTime,
                           const std::string& duration, const std::string& barSize,
                           const std::string& whatToShow, bool useRth, int formatDate, bool keepUpToDate);
    // The account data the engine reads: every position of the managed accounts, and the
    // account-summary values of the tags (comma-separated) for the account group ("All").
    // Both streams stay open until cancelled; no order or account-update call exists here.
    bool reqPositions();
    bool cancelPositions();
    bool reqAccountSummary(long id, const std::string& group, const std::string& tags);
    bool cancelAccountSummary(long id);

  private:
    bool Send(const std::string& bytes);
    bool SendFrame(const CIBFrameBuilder& frame) { return Send(frame.Frame()); }
    // Reads what the socket holds (waiting at most `wait` first); false when it closed.
    // `received` tells whether any byte came.
    bool Fill(std::chrono::milliseconds wait, bool* received = nullptr);
    // Dispatches the complete frames; false on a malformed or oversized one.
    bool DispatchFrames();
    void Fail(const std::string& reason);

    IIBCallbacks& callbacks_;
    CIBMessageDecoder decoder_;
    CRawTcpSocket socket_;
    CIBFrameSplitter splitter_;
    std::string connectOptions_;
    std::string connectionTime_;
    std::string failure_;
    int serverVersion_ = 0;
    bool connected_ = false;
};
