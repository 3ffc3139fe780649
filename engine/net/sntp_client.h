#pragma once
// CSNTPClient: one SNTP exchange (version 3, client mode) with one time server over UDP.
// The time service asks its servers in turn and turns the server's transmit time into a
// calendar time.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

// Seconds since 1 January 1900 00:00 UTC in the high 32 bits, the binary fraction of a
// second (units of 2^-32 s) in the low 32 bits.
using NtpTimestamp = std::uint64_t;

struct CNtpReply {
    std::int32_t leapIndicator = 0;  // the two top bits of the server's first byte
    std::int32_t stratum = 0;
    NtpTimestamp originateTime = 0;    // our transmit time, echoed by the server
    NtpTimestamp receiveTime = 0;      // when the server received the query
    NtpTimestamp transmitTime = 0;     // when the server sent the answer
    NtpTimestamp destinationTime = 0;  // when the answer reached us (local UTC)
};

class CSNTPClient {
  public:
    static constexpr std::uint16_t kDefaultPort = 123;
    static constexpr DWORD kDefaultTimeout = 5000;
    // The last error code of a query that got no answer in time (the socket time-out error).
    static constexpr DWORD kErrorTimedOut = 10060;
    static constexpr int kQuerySize = 48;
    static constexpr int kMaxReplySize = 68;

    DWORD GetTimeout() const { return timeoutMs_; }
    void SetTimeout(DWORD milliseconds) { timeoutMs_ = milliseconds; }
    // The server port; 123 unless a setting points the client elsewhere (tests use a fake
    // server on the loopback address).
    std::uint16_t GetPort() const { return port_; }
    void SetPort(std::uint16_t port) { port_ = port; }

    // True when the server answered; otherwise false with GetLastError telling why: the socket
    // error of the failing step, or kErrorTimedOut when no answer came within the time-out.
    // A dotted IPv4 address is used as it is; any other host is resolved by name.
    // The name look-up is bounded by the time-out as well: past it the query fails with
    // kErrorTimedOut, while the look-up finishes on its own in the background.
    bool QueryServer(const CString& host, CNtpReply& reply) const;

    // Resolves a host name to the text of its first IPv4 address; returns 0 or the socket
    // error code of the failure. May block for as long as the name service takes.
    using NameResolver = std::function<DWORD(const std::string& host, std::string& address)>;
    // Replaces the system's look-up (tests simulate a name service that never answers); an
    // empty resolver restores the system's.
    void SetNameResolver(NameResolver resolver) { resolver_ = std::move(resolver); }

  private:
    // QueryServer's steps; throws when the socket cannot be made at all.
    bool QueryServerOnce(const CString& host, CNtpReply& reply) const;

    DWORD timeoutMs_ = kDefaultTimeout;
    std::uint16_t port_ = kDefaultPort;
    NameResolver resolver_;
};

// The conversions between NTP timestamps and calendar times.
// The UTC calendar time of an NTP timestamp (day of week 0 = Sunday), the fraction rounded to
// the nearest millisecond.
SYSTEMTIME ConvertNtpToSystemTime(NtpTimestamp timestamp);
// The platform clock's current UTC time as an NTP timestamp; the fraction is the
// milliseconds x 2^32 / 1000, rounded to the nearest.
NtpTimestamp CurrentTimeAsNtp();
// Milliseconds since 1970-01-01 UTC as an NTP timestamp, by the same rounding.
NtpTimestamp UnixMillisecondsToNtp(std::int64_t unixMilliseconds);

// The 48-byte query with the given transmit time, and the reading of a server packet.
void BuildNtpQuery(NtpTimestamp transmitTime, std::uint8_t (&packet)[CSNTPClient::kQuerySize]);
// False when the packet is shorter than the 48 bytes that carry the timestamps.
bool ReadNtpReply(const std::uint8_t* packet, std::size_t size, NtpTimestamp destinationTime,
                  CNtpReply& reply);
