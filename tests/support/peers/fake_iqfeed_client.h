#pragma once
// A fake local IQFeed client on 127.0.0.1 with its three ports: admin (registration and "STATS"
// status reports), lookup (reference lists and history commands) and level-1 (watch-list
// commands in, update lines pushed by the test). Unknown commands on the lookup port get the
// client's syntax error. Stops with the object.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/peers/fake_tcp_line_server.h"

namespace jov::test {

class FakeIQFeedClient {
  public:
    FakeIQFeedClient();
    // The client started on the ports its settings name (admin, lookup, level 1).
    FakeIQFeedClient(std::uint16_t adminPort, std::uint16_t lookupPort, std::uint16_t level1Port);

    FakeTcpLineServer& Admin() { return admin_; }
    FakeTcpLineServer& Lookup() { return lookup_; }
    FakeTcpLineServer& Level1() { return level1_; }

    // The "STATS" line sent after registration and by SendStats.
    void SetClientVersion(const std::string& version);
    void SetStatus(const std::string& status);
    std::string StatsLine() const;
    void SendStats();

    // Reply lines of a lookup-port command, by the command's text up to its first comma ("HDX").
    // "!ENDMSG!," is appended.
    void SetHistoryReply(const std::string& command, std::vector<std::string> lines);
    // The lookup port closes the connection on that command (a reply cut off).
    void CloseOnHistory(const std::string& command);
    // The lookup port closes the connection the first time that command comes (a reference
    // list too: "SSC"), and answers it as before afterwards.
    void CloseOnceOn(const std::string& command);
    // Reply lines sent on the level-1 port when a symbol is watched ("w" + symbol).
    void SetWatchReply(const std::string& symbol, std::vector<std::string> lines);
    // The commands received on the lookup port, without the transport's request lines.
    std::vector<std::string> LookupCommands() const;
    // The bytes of every level-1 line received (line feeds kept as "\n", CRs as "\r").
    std::string Level1Bytes() const;

  private:
    std::vector<std::string> AnswerAdmin(const std::string& line);
    std::vector<std::string> AnswerLookup(const std::string& line);
    std::vector<std::string> AnswerLevel1(const std::string& line);

    void Script();

    FakeTcpLineServer admin_;
    FakeTcpLineServer lookup_;
    FakeTcpLineServer level1_;
    mutable std::mutex mutex_;
    std::string version_ = "6.1.0.20";
    std::string status_ = "Connected";
    std::map<std::string, std::vector<std::string>> history_;
    std::map<std::string, std::vector<std::string>> watch_;
    std::vector<std::string> closeOnce_;
    std::vector<std::string> lookupCommands_;
};

}  // namespace jov::test
