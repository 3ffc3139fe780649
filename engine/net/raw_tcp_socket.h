#pragma once
// CRawTcpSocket: one blocking TCP connection for a hand-written request, for the callers that
// speak to a server byte by byte instead of through libcurl: resolve the host's first IPv4
// address, connect, send, wait a bounded time for data and read what arrives.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/win/cstring.h"

class CRawTcpSocket {
  public:
    CRawTcpSocket();
    ~CRawTcpSocket();
    CRawTcpSocket(const CRawTcpSocket&) = delete;
    CRawTcpSocket& operator=(const CRawTcpSocket&) = delete;

    // Resolves the host (its first IPv4 address) and connects within the network layer's
    // connection time-out; false when the name does not resolve or the connection fails.
    bool Connect(const CString& host, std::uint16_t port);
    bool IsOpen() const;
    // Sends every byte; the count sent (0 when sending failed).
    std::size_t Send(const char* data, std::size_t length);
    // Waits at most `timeout` until a receive would not block (data or the peer's end).
    bool WaitReadable(std::chrono::milliseconds timeout);
    // One receive: the bytes read, 0 when the peer closed the connection, -1 on failure.
    long Receive(char* buffer, std::size_t capacity);
    void Close();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
