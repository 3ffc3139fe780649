#pragma once
// CIBAccountFeed: the Interactive Brokers account data of the streaming connection. While the IB
// account holder has a refresh begun, it asks the workstation once per connection for every
// position and for the account-summary values the holder keeps, files what arrives in the
// holder's pending list, and finishes the refresh when both streams have ended (then it cancels
// both, so that later updates never spill into the next refresh). Callbacks that no request of
// this feed asked for change nothing.
//
// Not thread-safe: the thread that pumps the connection makes every call.

#include <functional>
#include <string>
#include <string_view>

#include "engine/providers/ib/ib_contract.h"
#include "platform/win/cstring.h"

class CIBClientSocket;
class CSourceInfoBase;

class CIBAccountFeed {
  public:
    // The account group the summary asks for: every account the session manages.
    static constexpr const char* kAccountGroup = "All";

    // The holder defaults to the IB holder of the global options.
    CIBAccountFeed();
    explicit CIBAccountFeed(std::function<CSourceInfoBase*()> holder);

    // The key a position is filed under: "symbol[exchange,security type,currency]".
    static CString FormatKey(const CIBContract& contract);

    // Sends the two requests when a refresh is begun and this connection has not asked yet;
    // the summary takes the next request id.
    void Poll(CIBClientSocket& socket, long& nextRequestId);
    // A new connection asks again.
    void ConnectionLost();

    void OnPosition(const std::string& account, const CIBContract& contract, std::string_view quantity,
                    double averageCost);
    void OnPositionEnd(CIBClientSocket& socket);
    void OnAccountSummary(long id, const std::string& account, const std::string& tag,
                          const std::string& value);
    void OnAccountSummaryEnd(CIBClientSocket& socket, long id);
    // An error message of the workstation: when it answers this feed's summary request (its id)
    // or the positions request (a request error without an id), the refresh ends without data
    // and both requests are cancelled. True when the error was this feed's.
    bool OnRequestError(CIBClientSocket& socket, long id, int code, const CString& text);

  private:
    // The holder while a refresh that this feed asked for runs; null otherwise.
    CSourceInfoBase* RefreshingHolder() const;
    void FinishWhenBothEnded(CIBClientSocket& socket);

    std::function<CSourceInfoBase*()> holder_;
    bool asked_ = false;
    long summaryId_ = 0;
    bool positionsEnded_ = false;
    bool summaryEnded_ = false;
};
