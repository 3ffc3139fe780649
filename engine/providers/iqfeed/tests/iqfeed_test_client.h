#pragma once
// Test set-up of the IQFeed sessions: an options object, the test network settings and a fake
// client whose ports are written into the client's registry key.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/net/curl_multi_list.h"
#include "engine/net/tests/net_test_env.h"
#include "engine/providers/iqfeed/iqfeed_client.h"
#include "engine/settings/global_options.h"
#include "platform/win/registry.h"
#include "platform/win/tick_count.h"
#include "tests/support/peers/fake_iqfeed_client.h"

namespace jov::test {

// Writes a port value into the client's key as text (as the client stores it).
inline void WriteIQFeedPortText(const wchar_t* name, const std::wstring& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kIQFeedStartupKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                  static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

inline void WriteIQFeedPorts(FakeIQFeedClient& client) {
    WriteIQFeedPortText(L"AdminPort", std::to_wstring(client.Admin().Port()));
    WriteIQFeedPortText(L"LookupPort", std::to_wstring(client.Lookup().Port()));
    WriteIQFeedPortText(L"Level1Port", std::to_wstring(client.Level1().Port()));
}

class IQFeedClientTest : public ::testing::Test {
  protected:
    IQFeedClientTest() {
        jov::net::test::UseTestNetSettings(0);
        options = std::make_unique<CGlobalOptions>();
        options->Initialize();
        SetGlobalOptions(options.get());
        WriteIQFeedPorts(client);
    }
    ~IQFeedClientTest() override { SetGlobalOptions(nullptr); }

    static CString Log(int id) {
        CString text;
        GetStatusLog(id)->GetText(text);
        return text;
    }
    static bool LogHas(int id, const wchar_t* text) { return Log(id).Find(text) >= 0; }

    // Pumps the list until the condition holds (10 s at most).
    static bool PumpUntil(CCurlMultiList& list, const std::function<bool()>& done) {
        const ULONGLONG deadline = GetTickCount64() + 10000;
        while (!done() && GetTickCount64() < deadline) list.Pump();
        return done();
    }

    FakeIQFeedClient client;
    std::unique_ptr<CGlobalOptions> options;
};

}  // namespace jov::test
