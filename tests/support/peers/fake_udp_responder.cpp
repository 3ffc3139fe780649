#include "tests/support/peers/fake_udp_responder.h"

// Boost 1.74's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <array>
#include <thread>

namespace jov::test {

namespace asio = boost::asio;
using asio::ip::udp;

struct FakeUdpResponder::Impl {
    FakeUdpResponder& owner;
    asio::io_context io;
    udp::socket socket{io};
    std::thread thread;

    explicit Impl(FakeUdpResponder& o) : owner(o) {}

    asio::awaitable<void> Loop() {
        std::array<char, 2048> buffer;
        for (;;) {
            udp::endpoint sender;
            size_t n = co_await socket.async_receive_from(asio::buffer(buffer), sender, asio::use_awaitable);
            std::string datagram(buffer.data(), n);
            std::function<std::string(const std::string&)> replier;
            std::chrono::milliseconds delay;
            {
                std::lock_guard lock(owner.mutex_);
                owner.received_.push_back(datagram);
                replier = owner.replier_;
                delay = owner.delay_;
                owner.changed_.notify_all();
            }
            if (!replier) continue;
            std::string reply = replier(datagram);
            if (reply.empty()) continue;
            if (delay.count() > 0) {
                asio::steady_timer timer(io, delay);
                co_await timer.async_wait(asio::use_awaitable);
            }
            co_await socket.async_send_to(asio::buffer(reply), sender, asio::use_awaitable);
        }
    }
};

FakeUdpResponder::FakeUdpResponder() : impl_(std::make_unique<Impl>(*this)) {
    udp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->socket.open(endpoint.protocol());
    impl_->socket.bind(endpoint);
    port_ = impl_->socket.local_endpoint().port();
    asio::co_spawn(impl_->io, impl_->Loop(), asio::detached);
    impl_->thread = std::thread([this] { impl_->io.run(); });
}

FakeUdpResponder::~FakeUdpResponder() {
    impl_->io.stop();
    impl_->thread.join();
}

void FakeUdpResponder::SetReplier(std::function<std::string(const std::string&)> replier) {
    std::lock_guard lock(mutex_);
    replier_ = std::move(replier);
}

void FakeUdpResponder::SetReplyDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    delay_ = delay;
}

std::vector<std::string> FakeUdpResponder::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

bool FakeUdpResponder::WaitForDatagrams(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
}

}  // namespace jov::test
