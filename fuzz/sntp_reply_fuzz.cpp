// A time server's answer as the market-time service reads it: the reply packet's fields and
// timestamps, and the server's transmit time as a calendar time and an OLE date.

#include <cstddef>
#include <cstdint>

#include "engine/net/sntp_client.h"
#include "platform/win/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CNtpReply reply;
    if (!ReadNtpReply(data, size, CurrentTimeAsNtp(), reply)) return 0;
    SYSTEMTIME time = ConvertNtpToSystemTime(reply.transmitTime);
    time.wMilliseconds = 0;
    jov::OleDateFromSystemTime(time);
    ConvertNtpToSystemTime(reply.receiveTime);
    ConvertNtpToSystemTime(reply.originateTime);
    return 0;
}
