#include "tests/support/peers/fake_iqfeed_client.h"

#include <algorithm>

namespace jov::test {

FakeIQFeedClient::FakeIQFeedClient() : level1_("\n") { Script(); }

FakeIQFeedClient::FakeIQFeedClient(std::uint16_t adminPort, std::uint16_t lookupPort,
                                   std::uint16_t level1Port)
    : admin_("\r\n", adminPort), lookup_("\r\n", lookupPort), level1_("\n", level1Port) {
    Script();
}

void FakeIQFeedClient::Script() {
    admin_.SetReplier([this](const std::string& line) { return AnswerAdmin(line); });
    lookup_.SetReplier([this](const std::string& line) { return AnswerLookup(line); });
    level1_.SetGreeting({"S,SERVER CONNECTED"});
    level1_.SetReplier([this](const std::string& line) { return AnswerLevel1(line); });
}

void FakeIQFeedClient::SetClientVersion(const std::string& version) {
    std::lock_guard lock(mutex_);
    version_ = version;
}

void FakeIQFeedClient::SetStatus(const std::string& status) {
    std::lock_guard lock(mutex_);
    status_ = status;
}

std::string FakeIQFeedClient::StatsLine() const {
    std::lock_guard lock(mutex_);
    return "S,STATS,66.112.148.111,60002,1300,2,1,0,0,0,Dec 18 9:30AM,Dec 18 09:31:02," + status_ + "," +
           version_ + ",123456,0.12,0.05,1.25,0.50,0.00,0.00";
}

void FakeIQFeedClient::SendStats() { admin_.Broadcast({StatsLine()}); }

void FakeIQFeedClient::SetHistoryReply(const std::string& command, std::vector<std::string> lines) {
    std::lock_guard lock(mutex_);
    lines.push_back("!ENDMSG!,");
    history_[command] = std::move(lines);
}

void FakeIQFeedClient::CloseOnHistory(const std::string& command) {
    std::lock_guard lock(mutex_);
    history_[command] = {"<close>"};
}

void FakeIQFeedClient::CloseOnceOn(const std::string& command) {
    std::lock_guard lock(mutex_);
    closeOnce_.push_back(command);
}

void FakeIQFeedClient::SetWatchReply(const std::string& symbol, std::vector<std::string> lines) {
    std::lock_guard lock(mutex_);
    watch_[symbol] = std::move(lines);
}

std::vector<std::string> FakeIQFeedClient::LookupCommands() const {
    std::lock_guard lock(mutex_);
    return lookupCommands_;
}

std::string FakeIQFeedClient::Level1Bytes() const {
    std::string bytes;
    for (const std::string& line : level1_.ReceivedLines()) bytes += line + "\n";
    return bytes;
}

std::vector<std::string> FakeIQFeedClient::AnswerAdmin(const std::string& line) {
    if (line == "S,SET CLIENT NAME,JOV")
        return {"S,REGISTER CLIENT APP COMPLETED,", "S,CURRENT PROTOCOL,6.2", StatsLine()};
    return {};
}

std::vector<std::string> FakeIQFeedClient::AnswerLookup(const std::string& line) {
    // The transport's request line and its blank line: the client reports syntax errors.
    if (line.empty()) return {};
    if (line.rfind("POST ", 0) == 0) return {"E,!SYNTAX_ERROR!,"};
    std::lock_guard lock(mutex_);
    lookupCommands_.push_back(line);
    const std::string command = line.substr(0, line.find(','));
    if (auto once = std::find(closeOnce_.begin(), closeOnce_.end(), command); once != closeOnce_.end()) {
        closeOnce_.erase(once);
        return {"<close>"};
    }
    if (line == "S,SET PROTOCOL,6.2") return {"S,CURRENT PROTOCOL,6.2"};
    if (line == "SLM")
        return {"1,NYSE,New York Stock Exchange,", "7,NASDAQ,Nasdaq Stock Market,", "!ENDMSG!,"};
    if (line == "SST") return {"1,EQUITY,Equity,", "2,IEOPTION,Index/Equity Option,", "!ENDMSG!,"};
    if (line == "SSC") return {"0100,AGRICULTURAL PRODUCTION-CROPS,", "!ENDMSG!,"};
    if (line == "SNC") return {"111110,Soybean Farming,", "!ENDMSG!,"};
    auto found = history_.find(command);
    if (found != history_.end()) return found->second;
    return {"E,!SYNTAX_ERROR!,"};
}

std::vector<std::string> FakeIQFeedClient::AnswerLevel1(const std::string& received) {
    std::string line = received;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "S,SET PROTOCOL,6.2") return {"S,CURRENT PROTOCOL,6.2\r"};
    if (line.size() > 1 && line[0] == 'w') {
        std::lock_guard lock(mutex_);
        auto found = watch_.find(line.substr(1));
        if (found != watch_.end()) return found->second;
    }
    return {};
}

}  // namespace jov::test
