#pragma once
// Settings of the network layer that every request and websocket reads: where the trusted
// roots for TLS come from and how long a transfer may stay silent. Filled once at start-up
// (tests point the CA bundle at their own test CA); read by every thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/win/cstring.h"

namespace jov::net {

struct NetSettings {
    // The CA-bundle setting: a PEM file (or a folder of hashed certificates) of the authorities
    // that TLS peers are verified against, a user's own company or private authority among them.
    // GetNetSettings fills it from the options store when it is not set here (tests set it
    // here). Empty: the standard environment variables, else the system's trusted roots; see
    // ResolveTrustStore. Verification itself is never switched off.
    std::string caBundleFile;
    // A connection that is not established within this time fails.
    long connectTimeoutSeconds = 30;
    // A transfer that receives no byte for this long fails, so that a silent server cannot
    // hold a thread for ever.
    long lowSpeedTimeSeconds = 120;
    // The largest answer a request takes, far above any a provider sends (a whole exchange's
    // bulk file is some megabytes): a server gone wrong, or one that streams without end, fails
    // its request instead of filling the engine's memory.
    std::size_t maxAnswerBytes = std::size_t{256} << 20;
    // Websocket threads: the period of their pass timer, and the wait before a reconnection
    // for each connection closed since the last frame.
    unsigned websocketPassMilliseconds = 1000;
    unsigned websocketRetryWaitMilliseconds = 1000;

    bool operator==(const NetSettings&) const = default;
};

NetSettings GetNetSettings();
void SetNetSettings(const NetSettings& settings);
// Whether `more` bytes after the `kept` ones would take an answer past maxAnswerBytes (0: no
// limit); the error of a request whose answer went past it.
inline bool PastLargestAnswer(std::size_t kept, std::size_t more, std::size_t maxAnswerBytes) {
    return maxAnswerBytes > 0 && (kept > maxAnswerBytes || more > maxAnswerBytes - kept);
}
CString AnswerTooLargeText(std::size_t maxAnswerBytes);

// Where a connection takes its trusted roots from: the CA-bundle setting when it is set (a file
// or a folder, and nothing else); else SSL_CERT_FILE and SSL_CERT_DIR (as OpenSSL reads them),
// and for libcurl CURL_CA_BUNDLE when SSL_CERT_FILE is not set; else (both empty) the system's
// store.
struct TrustStore {
    std::string file;
    std::string folder;
    bool onlyThese = false;  // the setting: the library's default roots are not added
    bool IsSystemStore() const { return file.empty() && folder.empty(); }
};
TrustStore ResolveTrustStore(const NetSettings& settings, bool forLibcurl);

// The settings store as far as the network layer reads settings by option id (the data folder
// of a cache file, the crash-reporting switch). The options layer sits above this one, so the
// engine registers its options object here at start-up; until then (and after
// SetNetOptionReader(nullptr)) text settings read empty and long settings 0.
class INetOptionReader {
  public:
    virtual ~INetOptionReader() = default;
    virtual CString GetStringOption(std::int32_t id) const = 0;
    virtual std::int32_t GetLongOption(std::int32_t id) const = 0;
};
void SetNetOptionReader(const INetOptionReader* reader);
CString NetStringOption(std::int32_t id);
std::int32_t NetLongOption(std::int32_t id);

// libcurl's process-wide set-up and clean-up; the engine calls them once at start-up and exit,
// before any request exists and after the last one is gone.
void InitNetworkLayer();

// Whether the market day is on, for the websocket threads of streams that run only in market
// hours. The market time service sits above this layer and installs its answer at start-up;
// until then the market is taken as open (no time reference yet).
void SetMarketDayTest(std::function<bool()> test);
bool IsMarketDay();

// The setting that makes every worker thread install the crash handler for itself.
inline constexpr std::int32_t kOptionEnableCrashReporting = 139;
// The CA-bundle setting (text: a path; empty by default).
inline constexpr std::int32_t kOptionCaBundle = 909;
// The first of the four redirect-page settings of the listener's ports (texts; empty by default).
inline constexpr std::int32_t kOptionListenerRedirectPage = 1110;
void CleanupNetworkLayer();

}  // namespace jov::net
