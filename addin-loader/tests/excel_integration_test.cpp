#include <gtest/gtest.h>

#include <cstring>

#include "addin-loader/library_module.h"
#include "addin-loader/registry_helpers.h"
#include "addin-loader/tests/loader_test_support.h"
#include "platform/com/com_runtime.h"
#include "platform/excel/message_hook.h"
#include "platform/win/registry.h"
#include "platform/win/thread_id.h"

namespace {

using jov::loadertest::LoaderFixture;

TEST(ExcelIntegrationTest, ResiliencyListsForgetTheRtdServersAndKeepTheAddins) {
    const CString branch = OfficeBranch(16);
    EXPECT_EQ(branch, L"Software\\Microsoft\\Office\\16.0");
    EXPECT_EQ(OfficeBranch(13), L"Software\\Microsoft\\Office\\");
    HKEY disabled = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, branch + L"\\Excel\\Resiliency\\DisabledItems", &disabled),
              ERROR_SUCCESS);
    // Twelve bytes of Office's header, then the item's name as UTF-16.
    auto item = [](const char* name) {
        std::vector<BYTE> data(12, 0);
        for (const char* c = name; *c; ++c) {
            data.push_back(static_cast<BYTE>(*c));
            data.push_back(0);
        }
        data.push_back(0);
        data.push_back(0);
        return data;
    };
    for (auto [value, name] : {std::pair{L"A1", "JOV2INIT.RTD2"}, std::pair{L"B2", "other.addin"},
                               std::pair{L"C3", "jov2Bridge.Bridge"}}) {
        const auto data = item(name);
        RegSetValueEx(disabled, value, 0, REG_BINARY, data.data(), static_cast<DWORD>(data.size()));
    }
    FixOfficeResiliency(16);
    DWORD type = 0;
    EXPECT_NE(RegQueryValueEx(disabled, L"A1", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueEx(disabled, L"B2", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_NE(RegQueryValueEx(disabled, L"C3", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    RegCloseKey(disabled);
    HKEY keep = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, branch + L"\\Excel\\Resiliency\\DoNotDisableAddinList", 0,
                           KEY_READ, &keep),
              ERROR_SUCCESS);
    DWORD value = 0;
    DWORD size = sizeof value;
    EXPECT_EQ(
        RegQueryValueEx(keep, L"jov2init.Connect", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(value, 1u);
    RegCloseKey(keep);
}

TEST(ExcelIntegrationTest, WorkbookOpenWithRtdOffRecalculatesOnActivation) {
    LoaderFixture f("9.0");  // no RTD
    f.options.SetLongValue(1, 1);
    f.addin.OnAppEvent(jov::excel::kDispWorkbookOpen);
    EXPECT_TRUE(f.addin.IsRecalculationPending());
    f.addin.OnAppEvent(jov::excel::kDispWorkbookActivate);
    EXPECT_FALSE(f.addin.IsRecalculationPending());
    EXPECT_EQ(f.application.FullCalculations(), 1);
}

TEST(ExcelIntegrationTest, ExcelJovMessageRecalculatesByTheEnginesCounters) {
    LoaderFixture f("9.0");  // "exceljov" acts only with RTD off
    f.options.SetLongValue(4, 1);
    double recalc = 0, settings = 0, source = 0;
    f.engine->answer = [&](CRequestArray& request) {
        request.SetAnswerNumber(1, recalc);
        request.SetAnswerNumber(2, settings);
        request.SetAnswerNumber(5, source);
    };
    f.addin.ConnectEngine();
    f.addin.StartInExcel();  // installs the hook on Excel's message loop
    // The message arrives in Excel's queue and is seen on its message loop (whose first round
    // gives the thread its queue, as on Windows).
    f.host.ProcessMessages();
    auto post = [&] {
        PostThreadMessage(GetCurrentThreadId(), ExcelJovMessage(), 0, 0);
        EXPECT_EQ(f.host.ProcessMessages(), 1);
    };

    post();  // nothing changed
    EXPECT_EQ(f.engine->requestCodes.back(), kRequestSettingsCounters);
    EXPECT_EQ(f.application.FullCalculations(), 0);
    recalc = 1;
    post();
    EXPECT_EQ(f.application.FullCalculations(), 1);
    f.addin.OnAppEvent(jov::excel::kDispSheetCalculate);
    source = 4;
    post();
    EXPECT_EQ(f.application.RangeCalculations(), 1);
    // A settings change re-reads the settings but keeps the update frequency held here.
    f.options.SetLongValue(76, 12);
    settings = 1;
    recalc = 2;
    post();
    EXPECT_EQ(f.options.GetLong(76), 12);
    EXPECT_EQ(f.application.FullCalculations(), 1);
    f.addin.Shutdown();
    post();  // the hook is gone
    EXPECT_EQ(f.application.FullCalculations(), 1);
}

TEST(ExcelIntegrationTest, ShutdownSignsOffFromTheEngine) {
    LoaderFixture f;
    f.addin.ConnectEngine();
    f.addin.Shutdown();
    ASSERT_FALSE(f.engine->messages.empty());
    EXPECT_EQ(f.engine->messages.back(), 2040);
    EXPECT_EQ(f.addin.GetEngineClient(), nullptr);
}

TEST(ExcelIntegrationTest, RegisterXllRefusedIsShown) {
    LoaderFixture f("16.0");
    f.addin.StartInExcel();  // no add-in library beside /opt/jov
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0], L"Error:: Could not register /opt/jov/libjov2.so");
    EXPECT_EQ(f.application.ThrottleInterval(), 400);
}

}  // namespace

extern "C" HRESULT DllInstall(BOOL install, LPCWSTR commandLine);

namespace {

bool IsProgIdRegistered(const wchar_t* progId) {
    CLSID clsid{};
    return CLSIDFromProgID(progId, &clsid) == S_OK;
}

TEST(ExcelIntegrationTest, DllInstallRegistersPerUserOnlyForUser) {
    EXPECT_EQ(DllInstall(TRUE, L"users"), S_OK);
    EXPECT_FALSE(IsPerUserRegistration());
    EXPECT_EQ(DllInstall(TRUE, L"USER"), S_OK);
    EXPECT_TRUE(IsPerUserRegistration());
    EXPECT_TRUE(IsProgIdRegistered(L"jov2init.Connect"));
    EXPECT_EQ(DllInstall(FALSE, nullptr), S_OK);
    EXPECT_FALSE(IsProgIdRegistered(L"jov2init.Connect"));
}

}  // namespace
