#pragma once
// A fake trading workstation on 127.0.0.1 speaking the workstation's socket framing (4-byte
// big-endian length, NUL-ended fields) at one pinned server version: it takes the "API\0"
// version offer, answers the server version and a connection time, answers the session start
// with the next order id and the managed accounts, and answers every later request as the test
// scripts it. Everything received is recorded as field lists. Stops with the object.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace jov::test {

using TwsFields = std::vector<std::string>;

class FakeTwsServer {
  public:
    // Port 0 takes a free port; another is taken as given (a workstation started on the port the
    // engine is set to).
    explicit FakeTwsServer(int serverVersion = 176, std::uint16_t port = 0);
    ~FakeTwsServer();
    FakeTwsServer(const FakeTwsServer&) = delete;
    FakeTwsServer& operator=(const FakeTwsServer&) = delete;

    std::uint16_t Port() const { return port_; }

    // A scripted answer: the messages to send back, then the close of the connection.
    struct Reply {
        std::vector<TwsFields> messages;
        bool close = false;
    };
    // Answers one request (its fields, the message id first); unset or an empty reply sends
    // nothing. The session start (71) is answered by the default script unless the replier
    // gives messages or a close for it.
    void SetReplier(std::function<Reply(const TwsFields& request)> replier);
    // The account data the fake holds: the positions request (61) is answered with one position
    // message each and the end, the account-summary request (62) with one value each, on the
    // request's id, and the end. A replier's own messages for those requests take precedence.
    struct Position {
        std::string account;
        std::string symbol;
        std::string secType;
        std::string exchange;
        std::string currency;
        std::string quantity;  // decimal text
        std::string averageCost;
    };
    struct AccountValue {
        std::string account;
        std::string tag;
        std::string value;
        std::string currency;
    };
    void SetAccountData(std::vector<Position> positions, std::vector<AccountValue> values);
    // Sends a message to every open connection.
    void Broadcast(const TwsFields& message);
    // Sends raw bytes to every open connection.
    void BroadcastRaw(const std::string& bytes);
    void CloseAll();

    // The version offers received (the text after "API\0", without its length).
    std::vector<std::string> Offers() const;
    std::vector<TwsFields> Requests() const;
    // The requests with that message id.
    std::vector<TwsFields> RequestsOf(const std::string& messageId) const;
    bool WaitForRequest(const std::string& messageId, std::size_t count,
                        std::chrono::milliseconds timeout) const;
    std::size_t ConnectionCount() const;
    bool WaitForConnections(std::size_t count, std::chrono::milliseconds timeout) const;
    std::size_t OpenConnections() const;

    // One frame of the fields.
    static std::string Frame(const TwsFields& fields);

    struct Impl;

  private:
    friend struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint16_t port_ = 0;
    int serverVersion_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::function<Reply(const TwsFields&)> replier_;
    std::vector<Position> positions_;
    std::vector<AccountValue> accountValues_;
    std::vector<std::string> offers_;
    std::vector<TwsFields> requests_;
    std::size_t connections_ = 0;
    std::size_t open_ = 0;
};

}  // namespace jov::test
