#pragma once
// CDataConnection: the base of every per-source historical connection. A connection lives for
// one job of a message thread: the thread makes the source's subclass with itself as owner,
// runs RetrieveHistory once and deletes it. The base's own retrieval fetches comma-separated
// pages range by range (URL template 1 filled with the symbol and the planned days) and files
// the lines' bars into the result of the owner's current retrieval. Pages come through the
// network layer's page download with the engine's proxy settings; a subclass that must write
// its request by hand sends it over a TCP connection of its own (SendRawRequest).

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

class CHistoricBar;
class CHistoricBarSet;
class CHistoricRetrievalInfo;
class CMsgThreadBase;
class CRawTcpSocket;

class CDataConnection {
  public:
    // A retrieval that fetched more pages than this over the connection's life ends "LOOP".
    static constexpr int kPageLimit = 40;
    // More unreadable lines than this on one page end the retrieval.
    static constexpr int kBadLineLimit = 5;
    // The buffer of a raw request: the request on the way out, the reply (cut to one byte less
    // than the buffer and zero-terminated) on the way back.
    static constexpr std::size_t kRawBufferSize = 24000;
    using RawBuffer = std::array<char, kRawBufferSize>;
    // Page downloads give up on a server silent for this long.
    static constexpr unsigned kReceiveTimeoutMs = 30000;

    explicit CDataConnection(CMsgThreadBase* owner);
    virtual ~CDataConnection() = default;
    CDataConnection(const CDataConnection&) = delete;
    CDataConnection& operator=(const CDataConnection&) = delete;

    // Runs the retrieval of the owner's current job; true at a regular end (no more data, or
    // none for the symbol), false when stopped, nothing planned, past the page limit or a page
    // failed. The bars are in the retrieval's bar set either way.
    virtual bool RetrieveHistory();
    // One GET of the address (a path on the host) with the cookie and header lines; false
    // leaves the page empty and the network error number in `error`.
    virtual bool DownloadPage(const CString& address, CString& page, int& error);
    // A blocking TCP connection to host and port; null when the host does not resolve or the
    // connection fails.
    virtual std::unique_ptr<CRawTcpSocket> ConnectTcp();
    // Sends the zero-terminated request in the buffer over a new connection and reads the reply
    // into the buffer until the server closes; true when the reply is an HTTP 200 answer.
    virtual bool SendRawRequest(RawBuffer& buffer);

    CString host;
    CString cookie;
    CString headerLines[4];
    CString urlTemplates[5];
    std::uint16_t port = 80;
    int pageCount = 0;
    // The longest wait for the first and for every further piece of a raw reply.
    std::chrono::milliseconds rawReplyWait{25000};
    bool blocked = false;

  protected:
    CMsgThreadBase* Owner() const { return owner_; }
    // The owner's current retrieval (never null while a job runs).
    CHistoricRetrievalInfo& Retrieval() const;
    bool StopRequested() const;
    // A line of the owner's source status log (repeats dropped): the retrieval's source, or the
    // job's source for a live quote's backfill.
    void Log(const CString& text) const;
    // Posts WM_USER+4 with the code to the owner's window.
    void NotifyOwner(LPARAM code) const;
    // Makes the retrieval's bar set for its symbol, of the kind and source given.
    CHistoricBarSet& StartBarSet(std::int32_t kind, std::int32_t sourceId);
    // Files a parsed bar when its day is final; true when the set took it.
    bool FileBar(std::unique_ptr<CHistoricBar> bar);
    // The failure path of a page that did not arrive.
    void FailConnection(int error);
    // The page's line from `lineStart` (at most `limit` characters, no line end); `lineStart`
    // moves past the line.
    static CString NextPageLine(const CString& page, int& lineStart, int limit);

  private:
    CMsgThreadBase* owner_;
};
