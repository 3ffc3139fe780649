#include "engine/providers/ib/ib_client_socket.h"

#include "engine/providers/ib/ib_callbacks.h"

namespace {

// Outgoing message ids.
enum : int {
    kReqMktData = 1,
    kCancelMktData = 2,
    kReqContractData = 9,
    kReqHistoricalData = 20,
    kReqCurrentTime = 49,
    kReqCalcImpliedVolatility = 54,
    kReqMarketDataType = 59,
    kReqPositions = 61,
    kReqAccountSummary = 62,
    kCancelAccountSummary = 63,
    kCancelPositions = 64,
    kStartApi = 71,
};

// A text with a NUL or another control character would change the fields that follow it.
bool IsCleanField(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

bool IsCleanContract(const CIBContract& c) {
    for (const std::string* text :
         {&c.symbol, &c.secType, &c.lastTradeDateOrContractMonth, &c.right, &c.multiplier, &c.exchange,
          &c.primaryExchange, &c.currency, &c.localSymbol, &c.tradingClass})
        if (!IsCleanField(*text)) return false;
    return true;
}

void AddContract(CIBFrameBuilder& frame, const CIBContract& c) {
    frame.Add(c.conId)
        .Add(c.symbol)
        .Add(c.secType)
        .Add(c.lastTradeDateOrContractMonth)
        .Add(c.strike)
        .Add(c.right);
    frame.Add(c.multiplier).Add(c.exchange).Add(c.primaryExchange).Add(c.currency).Add(c.localSymbol);
    frame.Add(c.tradingClass);
}

// Notes that the session has started (the next order id) while the handshake reads.
class CHandshakeWatch : public IIBCallbacks {
  public:
    explicit CHandshakeWatch(IIBCallbacks& inner) : inner_(inner) {}
    bool started = false;
    void error(long id, int code, const std::string& text) override { inner_.error(id, code, text); }
    void nextValidId(long long orderId) override {
        started = true;
        inner_.nextValidId(orderId);
    }
    void managedAccounts(const std::string& accounts) override { inner_.managedAccounts(accounts); }
    void currentTime(long long time) override { inner_.currentTime(time); }

  private:
    IIBCallbacks& inner_;
};

}  // namespace

CIBClientSocket::CIBClientSocket(IIBCallbacks& callbacks) : callbacks_(callbacks), decoder_(callbacks) {}

void CIBClientSocket::Fail(const std::string& reason) {
    failure_ = reason;
    eDisconnect();
}

bool CIBClientSocket::eConnect(std::uint16_t port, int clientId) {
    eDisconnect();
    failure_.clear();
    // The workstation runs on this machine; no other host is ever asked.
    if (!socket_.Connect(L"127.0.0.1", port)) {
        failure_ = "no workstation answers on 127.0.0.1:" + std::to_string(port);
        return false;
    }
    std::string offer = "v" + std::to_string(kMinServerVersion) + ".." + std::to_string(kMaxServerVersion);
    if (!connectOptions_.empty()) offer += " " + connectOptions_;
    if (!Send(std::string("API", 4) + IBLengthPrefix(offer.size()) + offer)) {
        Fail("the version offer could not be sent");
        return false;
    }
    std::string_view body;
    CIBFrameSplitter::Result next = CIBFrameSplitter::Result::kNeedMore;
    const auto deadline = std::chrono::steady_clock::now() + kHandshakeWait;
    while ((next = splitter_.Next(body)) == CIBFrameSplitter::Result::kNeedMore) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !Fill(left)) {
            Fail("the workstation gave no server version");
            return false;
        }
    }
    if (next == CIBFrameSplitter::Result::kTooLong) {
        Fail("the workstation's version answer is too long");
        return false;
    }
    CIBFieldReader in(body);
    serverVersion_ = in.Int();
    connectionTime_ = std::string(in.Text());
    if (in.Failed() || serverVersion_ < kMinServerVersion || serverVersion_ > kMaxServerVersion) {
        Fail("the workstation's server version " + std::to_string(serverVersion_) + " is outside " +
             std::to_string(kMinServerVersion) + ".." + std::to_string(kMaxServerVersion));
        return false;
    }
    CIBFrameBuilder start;
    start.Add(kStartApi).Add(2).Add(clientId).Add(std::string_view());
    connected_ = true;
    if (!SendFrame(start)) {
        Fail("the session start could not be sent");
        return false;
    }
    // The session's first messages: the next order id, or an error and the close (client id
    // in use). They go to the callbacks like any later message.
    CHandshakeWatch watch(callbacks_);
    CIBMessageDecoder handshakeDecoder(watch);
    const auto sessionDeadline = std::chrono::steady_clock::now() + kHandshakeWait;
    while (connected_ && !watch.started) {
        while (connected_ && !watch.started &&
               (next = splitter_.Next(body)) == CIBFrameSplitter::Result::kFrame) {
            if (!handshakeDecoder.Dispatch(body)) {
                Fail("a malformed message in the handshake");
                return false;
            }
        }
        if (next == CIBFrameSplitter::Result::kTooLong) {
            Fail("a message longer than 16 MiB in the handshake");
            return false;
        }
        if (!connected_ || watch.started) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            sessionDeadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (!Fill(left)) {
            failure_ = "the workstation closed the connection";
            eDisconnect();
            callbacks_.connectionClosed();
            return true;  // the socket opened: the handshake's outcome is in the callbacks
        }
    }
    return true;
}

void CIBClientSocket::eDisconnect() {
    socket_.Close();
    splitter_.Clear();
    connected_ = false;
}

bool CIBClientSocket::Send(const std::string& bytes) {
    if (!socket_.IsOpen()) return false;
    return socket_.Send(bytes.data(), bytes.size()) == bytes.size();
}

bool CIBClientSocket::Fill(std::chrono::milliseconds wait, bool* received) {
    char buffer[64 * 1024];
    if (received) *received = false;
    if (!socket_.WaitReadable(wait)) return true;
    if (received) *received = true;
    // Reads what is there now, a bounded number of times, so one call never spins on a flood.
    for (int reads = 0; reads < 16; ++reads) {
        const long n = socket_.Receive(buffer, sizeof buffer);
        if (n <= 0) return false;
        splitter_.Append(buffer, static_cast<std::size_t>(n));
        if (static_cast<std::size_t>(n) < sizeof buffer ||
            !socket_.WaitReadable(std::chrono::milliseconds(0)))
            break;
    }
    return true;
}

bool CIBClientSocket::DispatchFrames() {
    std::string_view body;
    for (;;) {
        switch (splitter_.Next(body)) {
            case CIBFrameSplitter::Result::kNeedMore:
                return true;
            case CIBFrameSplitter::Result::kTooLong:
                failure_ = "a message longer than 16 MiB";
                return false;
            case CIBFrameSplitter::Result::kFrame:
                if (!decoder_.Dispatch(body)) {
                    failure_ = "a message cut short inside its frame";
                    return false;
                }
                // A callback may have closed the connection.
                if (!connected_) return true;
                break;
        }
    }
}

bool CIBClientSocket::ProcessMessages(std::chrono::milliseconds wait) {
    if (!connected_) return true;
    bool received = false;
    const bool open = Fill(wait, &received);
    const bool sound = DispatchFrames();
    if (!connected_) return true;
    if (!open || !sound) {
        if (open)
            failure_ = failure_.empty() ? "the connection failed" : failure_;
        else
            failure_ = "the workstation closed the connection";
        eDisconnect();
        callbacks_.connectionClosed();
        return true;
    }
    return received;
}

bool CIBClientSocket::reqCurrentTime() {
    if (!connected_) return false;
    CIBFrameBuilder frame;
    frame.Add(kReqCurrentTime).Add(1);
    return SendFrame(frame);
}

bool CIBClientSocket::reqMarketDataType(int type) {
    if (!connected_) return false;
    CIBFrameBuilder frame;
    frame.Add(kReqMarketDataType).Add(1).Add(type);
    return SendFrame(frame);
}

bool CIBClientSocket::reqMktData(long id, const CIBContract& contract, const std::string& genericTicks,
                                 bool snapshot, bool regulatorySnapshot) {
    if (!connected_ || !IsCleanContract(contract) || !IsCleanField(genericTicks)) return false;
    CIBFrameBuilder frame;
    frame.Add(kReqMktData).Add(11).Add(static_cast<long long>(id));
    AddContract(frame, contract);
    frame.Add(false);  // no delta-neutral contract
    frame.Add(genericTicks).Add(snapshot).Add(regulatorySnapshot).Add(std::string_view());
    return SendFrame(frame);
}

bool CIBClientSocket::cancelMktData(long id) {
    if (!connected_) return false;
    CIBFrameBuilder frame;
    frame.Add(kCancelMktData).Add(2).Add(static_cast<long long>(id));
    return SendFrame(frame);
}

bool CIBClientSocket::reqContractDetails(long id, const CIBContract& contract) {
    if (!connected_ || !IsCleanContract(contract)) return false;
    CIBFrameBuilder frame;
    frame.Add(kReqContractData).Add(8).Add(static_cast<long long>(id));
    AddContract(frame, contract);
    // Expired contracts excluded, no security id, no issuer id.
    frame.Add(false).Add(std::string_view()).Add(std::string_view()).Add(std::string_view());
    return SendFrame(frame);
}

bool CIBClientSocket::calculateImpliedVolatility(long id, const CIBContract& contract, double optionPrice,
                                                 double underPrice) {
    if (!connected_ || !IsCleanContract(contract)) return false;
    CIBFrameBuilder frame;
    frame.Add(kReqCalcImpliedVolatility).Add(3).Add(static_cast<long long>(id));
    AddContract(frame, contract);
    frame.Add(optionPrice).Add(underPrice).Add(std::string_view());
    return SendFrame(frame);
}

bool CIBClientSocket::reqHistoricalData(long id, const CIBContract& contract, const std::string& endDateTime,
                                        const std::string& duration, const std::string& barSize,
                                        const std::string& whatToShow, bool useRth, int formatDate,
                                        bool keepUpToDate) {
    if (!connected_ || !IsCleanContract(contract)) return false;
    for (const std::string* text : {&endDateTime, &duration, &barSize, &whatToShow})
        if (!IsCleanField(*text)) return false;
    CIBFrameBuilder frame;
    frame.Add(kReqHistoricalData).Add(static_cast<long long>(id));
    AddContract(frame, contract);
    frame.Add(false);  // expired contracts excluded
    frame.Add(endDateTime).Add(barSize).Add(duration).Add(useRth).Add(whatToShow).Add(formatDate);
    frame.Add(keepUpToDate).Add(std::string_view());
    return SendFrame(frame);
}

bool CIBClientSocket::reqPositions() {
    if (!connected_) return false;
    CIBFrameBuilder frame;
    frame.Add(kReqPositions).Add(1);
    return SendFrame(frame);
}

bool CIBClientSocket::cancelPositions() {
    if (!connected_) return false;
    CIBFrameBuilder frame;
    frame.Add(kCancelPositions).Add(1);
    return SendFrame(frame);
}

bool CIBClientSocket::reqAccountSummary(long id, const std::string& group, const std::string& tags) {
    if (!connected_ || !IsCleanField(group) || !IsCleanField(tags)) return false;
    CIBFrameBuilder frame;
    frame.Add(kReqAccountSummary).Add(1).Add(static_cast<long long>(id)).Add(group).Add(tags);
    return SendFrame(frame);
}

bool CIBClientSocket::cancelAccountSummary(long id) {
    if (!connected_) return false;
    CIBFrameBuilder frame;
    frame.Add(kCancelAccountSummary).Add(1).Add(static_cast<long long>(id));
    return SendFrame(frame);
}
