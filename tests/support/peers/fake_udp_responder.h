#pragma once
// A UDP responder on 127.0.0.1 (for SNTP and similar request/answer protocols): each datagram
// received is recorded and handed to a scripted reply function; a non-empty reply is sent
// back to the sender. Stops with the object.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace jov::test {

class FakeUdpResponder {
  public:
    FakeUdpResponder();
    ~FakeUdpResponder();
    FakeUdpResponder(const FakeUdpResponder&) = delete;
    FakeUdpResponder& operator=(const FakeUdpResponder&) = delete;

    std::uint16_t Port() const { return port_; }

    // Returns the datagram to send back; an empty text sends nothing (a silent server).
    void SetReplier(std::function<std::string(const std::string& datagram)> replier);
    // Delay before each reply is sent.
    void SetReplyDelay(std::chrono::milliseconds delay);

    std::vector<std::string> Received() const;
    bool WaitForDatagrams(std::size_t count, std::chrono::milliseconds timeout) const;

    struct Impl;

  private:
    friend struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint16_t port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::function<std::string(const std::string&)> replier_;
    std::chrono::milliseconds delay_{0};
    std::vector<std::string> received_;
};

}  // namespace jov::test
