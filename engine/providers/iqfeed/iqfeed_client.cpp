#include "engine/providers/iqfeed/iqfeed_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <atomic>
#include <cwctype>
#include <string>
#include <vector>

#include "engine/settings/global_options.h"
#include "platform/win/file_system.h"
#include "platform/win/registry.h"
#include "platform/win/text_convert.h"

namespace {

constexpr std::int32_t kOptionClientLaunch = 950;

// Splits a command line into words; double quotes group words with blanks.
std::vector<std::string> SplitCommandLine(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// Set from the start of a launch until the reaper saw the started program end.
std::atomic<bool>& LaunchedClientRuns() {
    static std::atomic<bool> runs{false};
    return runs;
}

}  // namespace

std::int32_t IQFeedLongSetting(std::int32_t id) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetLongOption(id) : 0;
}

int GetIQFeedPort(const wchar_t* valueName, int defaultPort) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kIQFeedStartupKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return defaultPort;
    wchar_t text[256] = {};
    DWORD type = 0;
    DWORD size = sizeof(text) - sizeof(wchar_t);
    const LONG result =
        RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ) return defaultPort;
    const DWORD characters = size / sizeof(wchar_t);
    if (characters == 0 || text[characters - 1] != 0) return defaultPort;
    return static_cast<int>(std::wcstol(text, nullptr, 10));
}

int GetIQFeedLookupPort() { return GetIQFeedPort(L"LookupPort", 9100); }
int GetIQFeedAdminPort() { return GetIQFeedPort(L"AdminPort", 9300); }
int GetIQFeedLevel1Port() { return GetIQFeedPort(L"Level1Port", 5009); }

bool IsIQFeedClientRunning() {
    const int port = GetIQFeedAdminPort();
    if (port <= 0 || port > 65535) return false;
    try {
        boost::asio::io_context io;
        boost::asio::ip::tcp::socket socket(io);
        boost::system::error_code error;
        socket.connect({boost::asio::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port)},
                       error);
        if (error) return false;
        socket.close(error);
        return true;
    } catch (const boost::system::system_error&) {
        return false;  // no I/O context at the descriptor limit: no client seen
    }
}

bool LaunchIQFeedClient() {
    const CGlobalOptions* options = GetGlobalOptions();
    if (!options || IsLaunchedIQFeedClientRunning()) return false;
    std::vector<std::string> words =
        SplitCommandLine(jov::Utf8FromWide(options->GetStringOption(kOptionClientLaunch).GetString()));
    if (words.empty()) return false;
    const std::string program = words.front();
    words.erase(words.begin());
    // Marked before the start: a program that ends at once is reaped before StartProgram returns.
    LaunchedClientRuns() = true;
    if (jov::StartProgram(program, words, [] { LaunchedClientRuns() = false; })) return true;
    LaunchedClientRuns() = false;
    return false;
}

bool IsLaunchedIQFeedClientRunning() { return LaunchedClientRuns().load(); }

bool IsSafeIQFeedSymbol(const CString& symbol) {
    if (symbol.IsEmpty()) return false;
    for (int i = 0; i < symbol.GetLength(); ++i) {
        const wchar_t c = symbol[i];
        if (c == L',' || c < 0x20 || c == 0x7F) return false;
    }
    return true;
}
