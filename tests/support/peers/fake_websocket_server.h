#pragma once
// A scripted websocket server (wss, with the test certificate) on 127.0.0.1 for tests of the
// websocket clients: scripted answers to each opened connection and each received message
// (logins, subscriptions, errors), pushes and closes on demand, refused upgrades, and a record
// of what the clients sent and which resources (with their queries) they asked for.
//
// Standard types only: its source compiles as C++17 (websocketpp 0.8).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace jov::test {

class FakeWebSocketServer {
  public:
    using ConnectionId = std::uint64_t;
    struct Reply {
        std::vector<std::string> messages;  // text frames sent back, in order
        bool close = false;                 // then close the connection
        std::uint16_t closeCode = 1000;
        std::string closeReason;

        static Reply Messages(std::vector<std::string> texts) {
            return Reply{std::move(texts), false, 1000, {}};
        }
        static Reply MessagesThenClose(std::vector<std::string> texts, std::uint16_t code = 1000) {
            return Reply{std::move(texts), true, code, {}};
        }
    };

    // With wrongName, the server presents a certificate for another host name.
    explicit FakeWebSocketServer(bool wrongName = false);
    ~FakeWebSocketServer();
    FakeWebSocketServer(const FakeWebSocketServer&) = delete;
    FakeWebSocketServer& operator=(const FakeWebSocketServer&) = delete;

    std::uint16_t Port() const { return port_; }
    // "wss://localhost:PORT" followed by the path.
    std::string Url(const std::string& path = "/") const;

    void SetOnOpen(std::function<Reply(ConnectionId, const std::string& resource)> script);
    void SetOnMessage(std::function<Reply(ConnectionId, const std::string& text)> script);
    // While set, upgrades are refused (HTTP 403): the client's connection fails before opening.
    void SetRefuseUpgrades(bool refuse);

    // Pushes to one connection or to every open one; runs on the server's thread.
    void Send(ConnectionId id, const std::string& text);
    void SendBinary(ConnectionId id, const std::string& bytes);
    void Broadcast(const std::string& text);
    // The same text `count` times to every open connection, as one burst (for benchmarks).
    void BroadcastBurst(const std::string& text, std::size_t count);
    void Close(ConnectionId id, std::uint16_t code = 1000, const std::string& reason = {});
    void CloseAll(std::uint16_t code = 1000, const std::string& reason = {});

    std::vector<std::string> Received() const;   // text frames from clients, in arrival order
    std::vector<std::string> Resources() const;  // the resource (path and query) of each opened connection
    std::vector<std::uint16_t> CloseCodesFromClients() const;
    std::size_t OpenedCount() const;  // connections opened so far
    std::size_t OpenCount() const;    // connections open now
    std::size_t RefusedCount() const;
    ConnectionId LastConnection() const;

    bool WaitForOpened(std::size_t count, std::chrono::milliseconds timeout) const;
    bool WaitForReceived(std::size_t count, std::chrono::milliseconds timeout) const;
    bool WaitForOpenCount(std::size_t count, std::chrono::milliseconds timeout) const;
    bool WaitForRefused(std::size_t count, std::chrono::milliseconds timeout) const;

    struct Impl;

  private:
    friend struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint16_t port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::function<Reply(ConnectionId, const std::string&)> onOpen_;
    std::function<Reply(ConnectionId, const std::string&)> onMessage_;
    bool refuse_ = false;
    std::vector<std::string> received_;
    std::vector<std::string> resources_;
    std::vector<std::uint16_t> clientCloseCodes_;
    std::size_t opened_ = 0;
    std::size_t open_ = 0;
    std::size_t refused_ = 0;
    ConnectionId last_ = 0;
};

}  // namespace jov::test
