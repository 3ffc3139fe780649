#pragma once
// A time server on 127.0.0.1 (an ephemeral port) for tests of the SNTP client and the time
// service: it answers each query with the configured timestamps, or stays silent.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace jov::test {

class FakeSntpServer {
  public:
    struct Answer {
        std::uint8_t firstByte = 0x1C;  // leap indicator 0, version 3, mode 4 (server)
        std::uint8_t stratum = 2;
        std::uint64_t receiveTime = 0;
        std::uint64_t transmitTime = 0;
        bool echoOriginate = true;  // copy the query's transmit time into the originate field
        std::size_t size = 48;      // bytes sent
    };

    // silent: receive queries but never answer.
    explicit FakeSntpServer(bool silent = false);
    ~FakeSntpServer();
    FakeSntpServer(const FakeSntpServer&) = delete;
    FakeSntpServer& operator=(const FakeSntpServer&) = delete;

    std::uint16_t Port() const { return port_; }
    void SetAnswer(const Answer& answer);
    // The queries received so far (each as received).
    std::vector<std::vector<std::uint8_t>> Queries() const;
    // Waits (bounded) until at least n queries arrived.
    bool WaitForQueries(std::size_t n, int timeoutMs = 5000) const;

  private:
    void Run();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint16_t port_ = 0;
    bool silent_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Answer answer_;
    std::vector<std::vector<std::uint8_t>> queries_;
    std::thread thread_;
};

}  // namespace jov::test
