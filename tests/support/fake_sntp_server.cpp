#include "tests/support/fake_sntp_server.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

namespace jov::test {

namespace asio = boost::asio;
using asio::ip::udp;

struct FakeSntpServer::Impl {
    asio::io_context io;
    udp::socket socket{io, udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0)};
    std::array<std::uint8_t, 512> buffer{};
    udp::endpoint peer;
};

FakeSntpServer::FakeSntpServer(bool silent) : impl_(std::make_unique<Impl>()), silent_(silent) {
    port_ = impl_->socket.local_endpoint().port();
    thread_ = std::thread([this] { Run(); });
}

FakeSntpServer::~FakeSntpServer() {
    asio::post(impl_->io, [this] {
        boost::system::error_code ignored;
        impl_->socket.close(ignored);
    });
    impl_->io.stop();
    thread_.join();
}

void FakeSntpServer::SetAnswer(const Answer& answer) {
    std::lock_guard lock(mutex_);
    answer_ = answer;
}

std::vector<std::vector<std::uint8_t>> FakeSntpServer::Queries() const {
    std::lock_guard lock(mutex_);
    return queries_;
}

bool FakeSntpServer::WaitForQueries(std::size_t n, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return queries_.size() >= n; });
}

void FakeSntpServer::Run() {
    std::function<void()> receive = [&] {
        impl_->socket.async_receive_from(
            asio::buffer(impl_->buffer), impl_->peer,
            [&](const boost::system::error_code& ec, std::size_t n) {
                if (ec) return;
                std::vector<std::uint8_t> query(impl_->buffer.begin(), impl_->buffer.begin() + n);
                Answer answer;
                {
                    std::lock_guard lock(mutex_);
                    queries_.push_back(query);
                    answer = answer_;
                }
                changed_.notify_all();
                if (!silent_) {
                    std::array<std::uint8_t, 68> packet{};
                    packet[0] = answer.firstByte;
                    packet[1] = answer.stratum;
                    auto put = [&](std::size_t at, std::uint64_t t) {
                        for (int i = 7; i >= 0; --i, t >>= 8)
                            packet[at + i] = static_cast<std::uint8_t>(t & 0xff);
                    };
                    if (answer.echoOriginate && query.size() >= 48)
                        std::copy(query.begin() + 40, query.begin() + 48, packet.begin() + 24);
                    put(32, answer.receiveTime);
                    put(40, answer.transmitTime);
                    boost::system::error_code ignored;
                    impl_->socket.send_to(asio::buffer(packet.data(), std::min(answer.size, packet.size())),
                                          impl_->peer, 0, ignored);
                }
                receive();
            });
    };
    receive();
    impl_->io.run();
}

}  // namespace jov::test
