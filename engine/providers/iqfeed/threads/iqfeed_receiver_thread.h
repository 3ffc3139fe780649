#pragma once
// CIQFeedReceiverThread: owns the TCP connection to the IQFeed client's level-1 port. On a 1 ms
// timer it reads what arrived, cuts it into lines and hands quote updates, fundamentals and
// not-found answers to the records of its owner, the IQFeed streaming thread. The owner sends
// its watch-list commands through SendCommand on the same connection.
//
// A connection that the client closes is logged and resets the owner's stream (its next pass
// reconnects); otherwise quotes would silently stop.

#include <atomic>
#include <memory>
#include <string>

#include "engine/providers/iqfeed/iqfeed_helper_functions.h"
#include "platform/win/cstring.h"
#include "platform/win/win_thread.h"

class CStreamingThreadIQFeed;
struct IQFeedLevel1Socket;

class CIQFeedReceiverThread : public CWinThread, public CIQFeedHelperFunctions {
    DECLARE_DYNAMIC(CIQFeedReceiverThread)
  public:
    // SendCommand results.
    static constexpr int kSent = 0;
    static constexpr int kBusy = 1;
    static constexpr int kStopped = 2;
    static constexpr int kWriteError = 4;
    // Port states.
    static constexpr int kPortUntried = 0;
    static constexpr int kPortTried = 1;
    static constexpr int kReceiving = 2;

    CIQFeedReceiverThread();
    ~CIQFeedReceiverThread() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    void SetOwner(CStreamingThreadIQFeed* owner) { owner_ = owner; }
    bool OpenLevel1Port();
    // One receive step: reads one chunk when one is there and parses it.
    void ReceivePending();
    // Parses the complete lines of the pending bytes; a cut line waits for the next chunk.
    void ParseMessage();
    bool HandleSystemMessage(const char* bytes, int& position, int count);
    // Sends the whole text (a send the socket accepts only in part is completed). Any thread.
    int SendCommand(const CString& text);
    // Appends received bytes (the socket's path, and tests that feed a stream directly).
    void AppendReceived(const char* bytes, size_t count) { pending_.append(bytes, count); }

    bool IsIdle() const { return idle_.load(); }
    int GetPortState() const { return portState_.load(); }
    bool IsConnected() const;
    int GetLastError() const { return lastError_.load(); }
    double GetLastServerTime() const { return lastServerTime_; }
    const CString& GetKey() const { return key_; }
    const CString& GetCurrentFieldNames() const { return currentFieldNames_; }

  private:
    void OnTimer(WPARAM, LPARAM);
    // A not-found, time, news or error line's text (after its letter and comma); true after a
    // news line, which ends the parse of the chunk.
    bool HandleTextLine(char letter, const CString& text);
    void Log(const CString& text) const;
    void CloseSocket();

    CStreamingThreadIQFeed* owner_ = nullptr;
    std::unique_ptr<IQFeedLevel1Socket> socket_;
    std::string pending_;
    std::atomic<int> lastError_{0};
    std::atomic<bool> idle_{true};
    std::atomic<int> portState_{kPortUntried};
    std::atomic<bool> stopping_{false};
    bool inReceive_ = false;
    bool closedReported_ = false;
    UINT_PTR timerId_ = 0;
    CString key_, address_, customer_, currentFieldNames_, allFieldNames_;
    double lastServerTime_ = 0;

    DECLARE_MESSAGE_MAP()
};
