// The fake peers that client tests stand on: the UDP responder and the raw TCP line server.

#include <gtest/gtest.h>

#include <array>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>

#include "tests/support/peers/fake_tcp_line_server.h"
#include "tests/support/peers/fake_udp_responder.h"

namespace asio = boost::asio;
using namespace std::chrono_literals;

namespace {

TEST(FakeUdpResponder, AnswersScriptedDatagramsAndCanStaySilent) {
    jov::test::FakeUdpResponder responder;
    responder.SetReplier([](const std::string& datagram) {
        return datagram == "silent" ? std::string() : "echo:" + datagram;
    });
    asio::io_context io;
    asio::ip::udp::socket socket(io, asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    asio::ip::udp::endpoint peer(asio::ip::make_address("127.0.0.1"), responder.Port());
    socket.send_to(asio::buffer(std::string("silent")), peer);
    socket.send_to(asio::buffer(std::string("time?")), peer);
    std::array<char, 64> buffer;
    asio::ip::udp::endpoint from;
    const size_t n = socket.receive_from(asio::buffer(buffer), from);
    EXPECT_EQ(std::string(buffer.data(), n), "echo:time?");
    ASSERT_TRUE(responder.WaitForDatagrams(2, 5s));
    EXPECT_EQ(responder.Received(), (std::vector<std::string>{"silent", "time?"}));
}

TEST(FakeTcpLineServer, GreetsRepliesAndCloses) {
    jov::test::FakeTcpLineServer server;
    server.SetGreeting({"S,SERVER CONNECTED"});
    server.SetReplier([](const std::string& line) {
        if (line == "bye") return std::vector<std::string>{"<close>"};
        return std::vector<std::string>{"ack " + line};
    });
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), server.Port()});
    std::string buffer;
    auto readLine = [&] {
        size_t n = asio::read_until(socket, asio::dynamic_buffer(buffer), "\r\n");
        std::string line = buffer.substr(0, n - 2);
        buffer.erase(0, n);
        return line;
    };
    EXPECT_EQ(readLine(), "S,SERVER CONNECTED");
    asio::write(socket, asio::buffer(std::string("w MSFT\r\n")));
    EXPECT_EQ(readLine(), "ack w MSFT");
    server.Broadcast({"T,20240620"});
    EXPECT_EQ(readLine(), "T,20240620");
    asio::write(socket, asio::buffer(std::string("bye\r\n")));
    boost::system::error_code ec;
    asio::read_until(socket, asio::dynamic_buffer(buffer), "\r\n", ec);
    EXPECT_EQ(ec, asio::error::eof);
    EXPECT_EQ(server.ReceivedLines(), (std::vector<std::string>{"w MSFT", "bye"}));
    EXPECT_EQ(server.ConnectionCount(), 1u);
}

}  // namespace
