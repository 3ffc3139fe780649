#pragma once
// The start-up check of the maker's web server, once per run from the day-quote thread: the
// version check, which reports the product version and the features in use in its User-Agent
// line, and the alert message, which the GUI shows when one is published. Both are silent on
// failure, and while the maker's web server setting is empty neither request is made.

#include "platform/win/cstring.h"
#include "platform/win/hwnd.h"

// One plain-HTTP request to the maker's web server.
class CTestConnection {
  public:
    static constexpr const wchar_t* kVersionPath = L"/Version/Version.txt";
    static constexpr DWORD kReceiveTimeoutMs = 30000;

    // server: "host" or "host:port" of the maker's web server.
    explicit CTestConnection(const CString& server) : host(server) {}

    // Sends the version check; true when the download succeeded (the answer is not used).
    bool CheckVersion();
    // One GET of the path with the header line, through the proxy settings; a failed download
    // empties text. status is the grab's error number (0 when it succeeded).
    bool Download(const CString& path, CString& text, int& status);

    CString host;
    CString path;
    CString headerLine;
};

// "JOV2_26.1.1(64)" and the letters of the features in use: T (TD Ameritrade token refreshed),
// I (Interactive Brokers connected), Q (IQFeed confirmed the connection), C (companion
// connected), A (AAII database opened), Y (Yahoo real-time explorer on).
CString VersionCheckUserAgent();

// Fetches "/Version/jovAlertMessage2.txt" from the base address (with TLS); a text longer than
// 100 characters becomes the engine's alert text and WM_USER+27 tells the window. True when
// an alert was posted.
bool FetchAlertMessage(const CString& baseUrl, HWND notifyWindow);

// Both requests against the maker's web server setting; nothing when it is empty.
void RunMakerStartupCheck(HWND notifyWindow);

// Fills the day-quote thread's start-up check seam with RunMakerStartupCheck for this window,
// keeping the other engine links.
void InstallMakerStartupCheck(HWND notifyWindow);
