#pragma once
// A raw TCP line server on 127.0.0.1 for line protocols (the local IQFeed client's ports and
// the like): greeting lines on connect, a scripted reply to every received line, lines pushed
// to every client, and a record of what was received. Stops with the object.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace jov::test {

class FakeTcpLineServer {
  public:
    // Lines end with the terminator below when sent; received lines have theirs removed. Port 0
    // takes a free one; another is taken as given (a program started on its configured port).
    explicit FakeTcpLineServer(std::string lineEnd = "\r\n", std::uint16_t port = 0);
    ~FakeTcpLineServer();
    FakeTcpLineServer(const FakeTcpLineServer&) = delete;
    FakeTcpLineServer& operator=(const FakeTcpLineServer&) = delete;

    std::uint16_t Port() const { return port_; }

    // Lines written to each new connection right after it is accepted.
    void SetGreeting(std::vector<std::string> lines);
    // Reply to one received line: the lines to send back (none: no reply). A reply of the
    // single text "<close>" closes the connection.
    void SetReplier(std::function<std::vector<std::string>(const std::string& line)> replier);
    // Writes the lines to every open connection.
    void Broadcast(const std::vector<std::string>& lines);
    // Writes raw bytes (no terminator added) to every open connection.
    void BroadcastRaw(const std::string& bytes);
    // Closes every open connection.
    void CloseAll();

    std::vector<std::string> ReceivedLines() const;
    bool WaitForLines(std::size_t count, std::chrono::milliseconds timeout) const;
    std::size_t ConnectionCount() const;
    bool WaitForConnections(std::size_t count, std::chrono::milliseconds timeout) const;

    struct Impl;

  private:
    friend struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint16_t port_ = 0;
    std::string lineEnd_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> greeting_;
    std::function<std::vector<std::string>(const std::string&)> replier_;
    std::vector<std::string> received_;
    std::size_t connections_ = 0;
};

}  // namespace jov::test
