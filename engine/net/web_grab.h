#pragma once
// CWebGrab: downloads one page by HTTP GET (over libcurl, in place of the platform's internet
// session), with an optional proxy, up to eight extra request header lines, a cookie, one retry
// on an authentication answer, and a progress text that a status window can show while the
// body arrives. Its users build one as a local object for one download.
//
// Proxy credentials go to the proxy only (on its 407 answer); an origin server's 401 is
// answered by sending the request once more without them.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include <curl/curl.h>

#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

class CWnd;

// The session of a grab: its settings and the progress text (shown in the status window when
// one is set; the window belongs to the grab's thread).
class CWebGrabSession {
  public:
    static constexpr const wchar_t* kAgentName = L"jovEng1";

    CWnd* m_pStatusWindow = nullptr;
    CString m_strStatus;
    DWORD m_nReceiveTimeout = 0;  // ms; 0: the network layer's default
    CString m_strProxy;           // "host:port"; empty: no proxy
};

// The body of a grab as it arrives: cut into blocks of at most 60,000 bytes, each appended to
// the result one character per byte, with a progress text after each block.
class CWebGrabBody {
  public:
    static constexpr size_t kBlockSize = 60000;

    CWebGrabBody(CString& result, std::function<void(const CString&)> progress,
                 std::chrono::steady_clock::time_point start);
    void Receive(const char* data, size_t count);
    // The last block, when bytes are left.
    void Finish();
    long long BytesRead() const { return m_nBytesRead; }

    // "Read %d bytes (%0.1f Kb/s)" with the rate over the elapsed time rounded to whole
    // seconds, or "Read %d bytes" while that rounds to 0.
    static CString ProgressText(long long bytes, double elapsedSeconds);

  private:
    void EndBlock();

    CString& m_result;
    std::function<void(const CString&)> m_progress;
    std::chrono::steady_clock::time_point m_start;
    std::string m_block;
    long long m_nBytesRead = 0;
};

class CWebGrab {
  public:
    // WinInet's error numbers, which the error code of a failed grab takes.
    static constexpr int kErrorTimeout = 12002;
    static constexpr int kErrorInternal = 12004;
    static constexpr int kErrorInvalidUrl = 12005;
    static constexpr int kErrorNameNotResolved = 12007;
    static constexpr int kErrorCannotConnect = 12029;
    static constexpr int kErrorConnectionAborted = 12030;
    static constexpr int kErrorConnectionReset = 12031;
    static constexpr int kErrorInvalidServerResponse = 12152;

    static constexpr int kMaxStatusLength = 511;

    CWebGrab() = default;
    ~CWebGrab();
    CWebGrab(const CWebGrab&) = delete;
    CWebGrab& operator=(const CWebGrab&) = delete;

    // Replaces the session by a new one with this grab's time-out and proxy.
    bool OpenSession();
    // One GET of the path on the server ("host" or "host:port"). True when the whole body has
    // been read into `result` (one character per byte); HTTP error statuses are not failures.
    bool Grab(int& errorCode, CString& result, const CString& path, const CString& server,
              const CString& cookie, const CString& header1 = {}, const CString& header2 = {},
              const CString& header3 = {}, const CString& header4 = {}, const CString& header5 = {},
              const CString& header6 = {}, const CString& header7 = {}, const CString& header8 = {});

    // Formats the progress text (at most 511 characters) into the session and its window.
    template <typename... Args>
    static void SetStatusText(CWebGrabSession* session, const wchar_t* format, Args&&... args) {
        if (!session) return;
        CString text;
        text.Format(format, std::forward<Args>(args)...);
        ShowStatus(session, text);
    }

    // The WinInet error number of a libcurl failure.
    static int InternetErrorOf(CURLcode code);

    CWebGrabSession* m_pSession = nullptr;
    DWORD m_nReceiveTimeout = 0;
    bool m_bReload = false;
    CString m_strLastError;
    bool m_bUseProxy = false;
    DWORD m_nProxyPort = 0;
    DWORD m_nStatusCode = 0;
    CString m_strProxyHost;
    CString m_strProxyUser;
    CString m_strProxyPassword;
    bool m_bHasCredentials = false;
    CString m_strResponseHeaders;

  private:
    static void ShowStatus(CWebGrabSession* session, CString text);
    void CloseSession();
};
