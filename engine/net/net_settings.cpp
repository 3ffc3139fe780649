#include "engine/net/net_settings.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/win/text_convert.h"

namespace jov::net {
namespace {

std::mutex& SettingsMutex() {
    static std::mutex m;
    return m;
}

NetSettings& Settings() {
    static NetSettings s;
    return s;
}

}  // namespace

NetSettings GetNetSettings() {
    NetSettings settings;
    {
        std::lock_guard lock(SettingsMutex());
        settings = Settings();
    }
    if (settings.caBundleFile.empty()) {
        CString setting = NetStringOption(kOptionCaBundle);
        setting.Trim();
        settings.caBundleFile = Utf8FromWide(setting.GetString());
    }
    return settings;
}

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

TrustStore ResolveTrustStore(const NetSettings& settings, bool forLibcurl) {
    TrustStore store;
    if (!settings.caBundleFile.empty()) {
        std::error_code ec;
        if (std::filesystem::is_directory(settings.caBundleFile, ec))
            store.folder = settings.caBundleFile;
        else
            store.file = settings.caBundleFile;
        store.onlyThese = true;
        return store;
    }
    store.file = Environment("SSL_CERT_FILE");
    store.folder = Environment("SSL_CERT_DIR");
    if (forLibcurl && store.file.empty()) store.file = Environment("CURL_CA_BUNDLE");
    return store;
}

void SetNetSettings(const NetSettings& settings) {
    std::lock_guard lock(SettingsMutex());
    Settings() = settings;
}

namespace {
std::atomic<const INetOptionReader*> gOptionReader{nullptr};
}

CString AnswerTooLargeText(std::size_t maxAnswerBytes) {
    CString text;
    if (maxAnswerBytes >= (std::size_t{1} << 20) && maxAnswerBytes % (std::size_t{1} << 20) == 0)
        text.Format(L"The answer is larger than %llu MiB and was given up",
                    static_cast<unsigned long long>(maxAnswerBytes >> 20));
    else
        text.Format(L"The answer is larger than %llu bytes and was given up",
                    static_cast<unsigned long long>(maxAnswerBytes));
    return text;
}

void SetNetOptionReader(const INetOptionReader* reader) { gOptionReader.store(reader); }

CString NetStringOption(std::int32_t id) {
    const INetOptionReader* reader = gOptionReader.load();
    return reader ? reader->GetStringOption(id) : CString();
}

std::int32_t NetLongOption(std::int32_t id) {
    const INetOptionReader* reader = gOptionReader.load();
    return reader ? reader->GetLongOption(id) : 0;
}

namespace {
std::mutex gHookLock;
std::function<bool()>& MarketDayTest() {
    static std::function<bool()> test;
    return test;
}
}  // namespace

void SetMarketDayTest(std::function<bool()> test) {
    std::lock_guard lock(gHookLock);
    MarketDayTest() = std::move(test);
}

bool IsMarketDay() {
    std::function<bool()> test;
    {
        std::lock_guard lock(gHookLock);
        test = MarketDayTest();
    }
    return !test || test();
}

void InitNetworkLayer() { curl_global_init(CURL_GLOBAL_DEFAULT); }

void CleanupNetworkLayer() { curl_global_cleanup(); }

}  // namespace jov::net
