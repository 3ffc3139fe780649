#include "engine/net/sntp_client.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "platform/win/clock.h"
#include "platform/win/text_convert.h"

namespace {

namespace asio = boost::asio;
using asio::ip::udp;

// Seconds from the NTP era (1900-01-01) to the Unix epoch (1970-01-01).
constexpr std::int64_t kNtpToUnixSeconds = 2208988800LL;

// The socket error code that Windows reports for the same failure; callers compare with these.
DWORD SocketErrorCode(const boost::system::error_code& ec) {
    namespace err = asio::error;
    if (ec == err::host_not_found) return 11001;
    if (ec == err::host_not_found_try_again) return 11002;
    if (ec == err::no_recovery) return 11003;
    if (ec == err::no_data) return 11004;
    if (ec == err::timed_out) return CSNTPClient::kErrorTimedOut;
    if (ec == err::connection_refused) return 10061;
    if (ec == err::connection_reset) return 10054;
    if (ec == err::network_unreachable) return 10051;
    if (ec == err::host_unreachable) return 10065;
    if (ec == err::access_denied) return 10013;
    if (ec == err::address_family_not_supported) return 10047;
    if (ec == err::no_buffer_space) return 10055;
    if (ec == err::message_size) return 10040;
    return 10004;  // any other failure: the interrupted-call code
}

void PutTimestamp(std::uint8_t* at, NtpTimestamp t) {
    for (int i = 7; i >= 0; --i) {
        at[i] = static_cast<std::uint8_t>(t & 0xff);
        t >>= 8;
    }
}

NtpTimestamp GetTimestamp(const std::uint8_t* at) {
    NtpTimestamp t = 0;
    for (int i = 0; i < 8; ++i) t = (t << 8) | at[i];
    return t;
}

// The system's name look-up of one IPv4 address.
DWORD ResolveWithSystem(const std::string& host, std::string& address) {
    try {
        asio::io_context io;
        udp::resolver resolver(io);
        boost::system::error_code ec;
        auto results = resolver.resolve(udp::v4(), host, "", ec);
        if (ec) return SocketErrorCode(ec);
        if (results.empty()) return 11001;
        address = results.begin()->endpoint().address().to_string();
        return 0;
    } catch (const boost::system::system_error& error) {
        // No I/O context at the descriptor limit: a failed look-up.
        return SocketErrorCode(error.code());
    }
}

// Runs the look-up on a thread of its own and waits for it at most `timeout`; a look-up that
// outlasts it is left to finish alone (its result is dropped) and gives kErrorTimedOut.
DWORD ResolveWithin(const CSNTPClient::NameResolver& resolver, const std::string& host,
                    std::chrono::milliseconds timeout, std::string& address) {
    struct Lookup {
        std::mutex lock;
        std::condition_variable finished;
        bool done = false;
        DWORD error = 0;
        std::string address;
    };
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, resolver, host] {
        std::string found;
        const DWORD error = resolver ? resolver(host, found) : ResolveWithSystem(host, found);
        std::lock_guard<std::mutex> guard(lookup->lock);
        lookup->error = error;
        lookup->address = std::move(found);
        lookup->done = true;
        lookup->finished.notify_all();
    }).detach();
    std::unique_lock<std::mutex> guard(lookup->lock);
    if (!lookup->finished.wait_for(guard, timeout, [&] { return lookup->done; }))
        return CSNTPClient::kErrorTimedOut;
    address = lookup->address;
    return lookup->error;
}

}  // namespace

SYSTEMTIME ConvertNtpToSystemTime(NtpTimestamp timestamp) {
    const std::int64_t seconds = static_cast<std::int64_t>(timestamp >> 32) - kNtpToUnixSeconds;
    const std::uint64_t fraction = timestamp & 0xffffffffULL;
    // A fraction just below a whole second rounds up into the next second.
    const auto milliseconds = static_cast<std::int64_t>((fraction * 1000 + 0x80000000ULL) >> 32);
    return jov::ToSystemTime(
        jov::Clock::time_point(std::chrono::seconds(seconds) + std::chrono::milliseconds(milliseconds)));
}

NtpTimestamp UnixMillisecondsToNtp(std::int64_t unixMilliseconds) {
    std::int64_t seconds = unixMilliseconds >= 0 ? unixMilliseconds / 1000 : (unixMilliseconds - 999) / 1000;
    const std::uint64_t millis = static_cast<std::uint64_t>(unixMilliseconds - seconds * 1000);
    const std::uint64_t fraction = ((millis << 32) + 500) / 1000;
    return (static_cast<NtpTimestamp>(seconds + kNtpToUnixSeconds) << 32) | fraction;
}

NtpTimestamp CurrentTimeAsNtp() {
    const auto now = jov::Clock::UtcNow();
    return UnixMillisecondsToNtp(
        std::chrono::floor<std::chrono::milliseconds>(now.time_since_epoch()).count());
}

void BuildNtpQuery(NtpTimestamp transmitTime, std::uint8_t (&packet)[CSNTPClient::kQuerySize]) {
    std::fill(std::begin(packet), std::end(packet), std::uint8_t{0});
    packet[0] = 0x1B;  // leap indicator 0, version 3, mode 3 (client)
    PutTimestamp(packet + 40, transmitTime);
}

bool ReadNtpReply(const std::uint8_t* packet, std::size_t size, NtpTimestamp destinationTime,
                  CNtpReply& reply) {
    if (size < static_cast<std::size_t>(CSNTPClient::kQuerySize)) return false;
    reply.leapIndicator = packet[0] >> 6;
    reply.stratum = packet[1];
    reply.originateTime = GetTimestamp(packet + 24);
    reply.receiveTime = GetTimestamp(packet + 32);
    reply.transmitTime = GetTimestamp(packet + 40);
    reply.destinationTime = destinationTime;
    return true;
}

bool CSNTPClient::QueryServer(const CString& host, CNtpReply& reply) const {
    try {
        return QueryServerOnce(host, reply);
    } catch (const boost::system::system_error& error) {
        // The socket or its event descriptor could not be made (the process is at its
        // descriptor limit): no answer from this server, as any failed query.
        SetLastError(SocketErrorCode(error.code()));
        return false;
    }
}

bool CSNTPClient::QueryServerOnce(const CString& host, CNtpReply& reply) const {
    asio::io_context io;
    udp::socket socket(io);
    boost::system::error_code ec;
    auto fail = [&](DWORD code) {
        boost::system::error_code ignored;
        socket.close(ignored);
        SetLastError(code);
        return false;
    };

    socket.open(udp::v4(), ec);
    if (ec) return fail(SocketErrorCode(ec));

    // A dotted address is used directly; anything else is looked up by name.
    const std::string name = jov::Utf8FromWide(host.str());
    udp::endpoint server;
    const auto address = asio::ip::make_address_v4(name, ec);
    if (!ec) {
        server = udp::endpoint(address, port_);
    } else {
        std::string resolved;
        const DWORD error = ResolveWithin(resolver_, name, std::chrono::milliseconds(timeoutMs_), resolved);
        if (error != 0) return fail(error);
        const auto resolvedAddress = asio::ip::make_address_v4(resolved, ec);
        if (ec) return fail(11001);
        server = udp::endpoint(resolvedAddress, port_);
    }
    socket.connect(server, ec);
    if (ec) return fail(SocketErrorCode(ec));

    std::uint8_t query[kQuerySize];
    BuildNtpQuery(CurrentTimeAsNtp(), query);
    socket.send(asio::buffer(query), 0, ec);
    if (ec) return fail(SocketErrorCode(ec));

    // Wait for the answer at most the time-out.
    std::array<std::uint8_t, kMaxReplySize> answer{};
    std::optional<boost::system::error_code> received;
    std::size_t size = 0;
    NtpTimestamp destination = 0;
    socket.async_receive(asio::buffer(answer), [&](const boost::system::error_code& e, std::size_t n) {
        destination = CurrentTimeAsNtp();
        received = e;
        size = n;
    });
    io.run_for(std::chrono::milliseconds(timeoutMs_));
    if (!received) {
        boost::system::error_code ignored;
        socket.cancel(ignored);
        io.restart();
        io.run();  // let the cancelled receive finish before the buffers go away
        if (!received || *received == asio::error::operation_aborted) return fail(kErrorTimedOut);
    }
    if (*received) return fail(SocketErrorCode(*received));
    if (size == 0) return fail(kErrorTimedOut);
    if (!ReadNtpReply(answer.data(), size, destination, reply)) return fail(ERROR_INVALID_DATA);
    boost::system::error_code ignored;
    socket.close(ignored);
    return true;
}
