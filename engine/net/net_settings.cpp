#include "engine/net/net_settings.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>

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
    std::lock_guard lock(SettingsMutex());
    return Settings();
}

void SetNetSettings(const NetSettings& settings) {
    std::lock_guard lock(SettingsMutex());
    Settings() = settings;
}

namespace {
std::atomic<const INetOptionReader*> gOptionReader{nullptr};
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
