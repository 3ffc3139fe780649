#pragma once
// CIQFeedSession: one request/reply session with the local IQFeed client (admin, lookup and
// history sessions). It rides on the raw line-stream mode of CjovCurlSingle: the command goes
// out as the body of a bare POST, the client's unframed lines come back as an HTTP/0.9 body, and
// every received chunk runs the session's reply parser.
//
// Open states (m_nConnectionState): 1 open, 2 receiving or status received, 4 closed, 5
// finished (the end-of-reply marker was seen).

#include <functional>

#include "engine/net/curl_single.h"
#include "engine/providers/iqfeed/iqfeed_helper_functions.h"
#include "platform/win/hwnd.h"

namespace jov::net {
class CConnectionBackoff;
}

class CIQFeedSession : public CjovCurlSingle, public CIQFeedHelperFunctions {
  public:
    // The pauses between tries of one of the client's ports: a program on this machine, whose
    // user expects data soon after starting it.
    static jov::net::CConnectionBackoff& ClientBackoff(int port);

    static constexpr int kOpenStateReceiving = 2;
    static constexpr int kOpenStateFinished = 5;

    // The status log that receives the session's texts.
    int logId = 7;
    // The engine window told of a good reply (tray status), when set.
    HWND notifyWindow = nullptr;

  protected:
    // Opens on 127.0.0.1 and the port in raw line-stream mode.
    bool OpenSession(const CString& name, int port);
    // Sends the command as the body of a POST; false when the request refused it.
    bool SendCommand(const CString& command);
    void Log(const CString& text) const;

    // What a line handler did with the line at the position.
    enum class LineOutcome { kConsumed, kStop };
    // Parses the response from its start one line at a time: a handler that consumed its line
    // moves the position past it; kStop (a cut line or a line that ends this chunk) keeps the
    // bytes from the line's first character for the next chunk. Fewer than three bytes left
    // after a line also wait. Returns whether the parse ran to the end of the bytes.
    void ParseResponseLines(
        const std::function<LineOutcome(const char* bytes, int& position, int count)>& handler);
    // Reads the error text of an "E," line at the position; kStop when it is cut. A syntax error
    // (the client's answer to the request line of the transport) is consumed with its line.
    bool IsSyntaxErrorLine(const char* bytes, int position, int count);
    // Asked on entering OnComplete, before the base class runs: true when the transfer itself
    // ended (the client closed the connection or it failed) rather than a chunk arriving, which
    // comes in the receiving state.
    bool TransferEnded() const { return m_nState != kStateReceiving; }
    // Marks the session finished once and hands it to its multi list's finished list.
    void MarkFinished();
    void PostTrayStatus() const;
};
