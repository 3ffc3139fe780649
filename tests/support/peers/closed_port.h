#pragma once
// A TCP port on 127.0.0.1 that is bound but never listens: connecting to it is refused at once.
// Held for the object's life, so no other test can take it meanwhile.

#include <cstdint>
#include <memory>

namespace jov::test {

class ClosedPort {
  public:
    ClosedPort();
    ~ClosedPort();
    std::uint16_t Port() const { return port_; }

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
    std::uint16_t port_ = 0;
};

// A port on 127.0.0.1 that nothing holds at the moment of the call, outside the system's ephemeral
// range, for code under test that must bind a port of its own.
std::uint16_t UnusedLocalPort();

}  // namespace jov::test
