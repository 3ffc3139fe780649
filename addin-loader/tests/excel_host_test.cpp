// The loader library as Excel meets it: registered by its own DllRegisterServer, started by the
// host from that registration, registering the add-in library, and serving its formulas.

#include <gtest/gtest.h>

#include <sstream>

#include "common/client/engine_ids.h"
#include "platform/com/class_registration.h"

#include "addin-loader/tests/loader_test_support.h"
#include "common/addin_seam/loader_interface.h"
#include "platform/excel/excel_application_object.h"
#include "platform/excel/excel_host.h"
#include "platform/excel/host_ribbon.h"
#include "platform/excel/sheet_commands.h"
#include "platform/win/library.h"
#include "platform/win/registry.h"
#include "platform/win/text_convert.h"

namespace {

using jov::excel::ExcelValue;

DWORD ReadDword(HKEY root, const wchar_t* key, const wchar_t* name) {
    HKEY handle = nullptr;
    DWORD value = 0;
    if (RegOpenKeyEx(root, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return 0;
    DWORD size = sizeof value;
    RegQueryValueEx(handle, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(handle);
    return value;
}

CString ReadText(HKEY root, const wchar_t* key, const wchar_t* name) {
    HKEY handle = nullptr;
    if (RegOpenKeyEx(root, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return L"<none>";
    wchar_t buffer[512] = {};
    DWORD size = sizeof buffer;
    RegQueryValueEx(handle, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(handle);
    return buffer;
}

bool KeyExists(HKEY root, const wchar_t* key) {
    HKEY handle = nullptr;
    if (RegOpenKeyEx(root, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
    RegCloseKey(handle);
    return true;
}

class LoaderInExcelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        loader = LoadLibrary(CString(LOADER_PATH));
        ASSERT_NE(loader, nullptr);
        registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(loader, "DllRegisterServer"));
        isRtd = reinterpret_cast<IsRtdFunction>(GetProcAddress(loader, kIsRtdExport));
        ASSERT_NE(registerServer, nullptr);
        ASSERT_NE(isRtd, nullptr);
    }
    void TearDown() override { FreeLibrary(loader); }

    HMODULE loader = nullptr;
    HRESULT (*registerServer)() = nullptr;
    IsRtdFunction isRtd = nullptr;
};

TEST_F(LoaderInExcelTest, SelfRegistrationWritesTheAddinAndRemovesTheInProcessServer) {
    HKEY stale = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, L"jov2init.RTD2\\CLSID", &stale), ERROR_SUCCESS);
    RegCloseKey(stale);
    ASSERT_EQ(registerServer(), S_OK);
    const wchar_t* addin = L"Software\\Microsoft\\Office\\Excel\\Addins\\jov2init.Connect";
    EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, addin, L"LoadBehavior"), 3u);
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, addin, L"FriendlyName"), L"jov Loader");
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, addin, L"Description"), L"jov Add-in");
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"jov2init.Connect\\CLSID"));
    EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L"jov2init.Connect\\CurVer", nullptr), L"jov2init.Connect.1");
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"jov2init.RTD2"));
}

TEST_F(LoaderInExcelTest, ExcelStartsTheAddinFromItsRegistration) {
    ASSERT_EQ(registerServer(), S_OK);
    jov::excel::ExcelHost host;
    jov::excel::ComAddinHost addins(host);
    ASSERT_EQ(addins.StartRegisteredAddins(), 1);
    // The add-in registered the add-in library beside it and set the throttle interval.
    EXPECT_TRUE(host.IsLoaded());
    EXPECT_EQ(host.AddinPath().filename(), "libjov2.so");
    EXPECT_EQ(addins.Application().ThrottleInterval(), 400);
    // jov2 asked the loader for the RTD servers.
    char bridge[kRtdProgIdBufferSize] = {};
    char inproc[kRtdProgIdBufferSize] = {};
    EXPECT_EQ(isRtd(bridge, inproc), 1);
    EXPECT_STREQ(bridge, "jov2Bridge.Bridge");
    EXPECT_STREQ(inproc, "jov2init.rtd2");
    // Excel 16 loads the ribbon; its tab stays hidden until the first RTD formula.
    EXPECT_NE(addins.RibbonXml().find(L"tabJOV2"), std::wstring::npos);
    ASSERT_NE(addins.Ribbon(), nullptr);
    ASSERT_EQ(addins.Ribbon()->View().size(), 1u);
    EXPECT_FALSE(addins.Ribbon()->View()[0].visible);

    // An engine that cannot be started (its registered program is gone; a fresh home would have
    // the one beside the loader registered and started): a direct formula says none runs.
    jov::com::ClassRegistration engine;
    engine.clsid = CLSID_jovEng1Document;
    engine.friendlyName = L"jovEng1 Document";
    engine.progId = kEngineProgId;
    engine.server = "/nonexistent/jovEng1";
    ASSERT_EQ(jov::com::RegisterClassServer(engine), S_OK);
    EXPECT_EQ(host.Evaluate(host.CellAt(0, 0), "=jovPrice(\"IBM\", \"#TRADIER\")"),
              ExcelValue::TextUtf8("#ENGINE_NOT_RUNNING"));

    // A chart change through the formula, in the host's workbook.
    jov::excel::Workbook& book = host.Book();
    ASSERT_NE(book.AddChart(book.SheetId("Sheet1"), "Chart 1"), nullptr);
    EXPECT_EQ(host.Evaluate(host.CellAt(1, 0), "=jov2ChartChangeSettings(\"Sheet1\", \"\", \"Y:MAX\", 12.5)"),
              ExcelValue::TextUtf8("Sheet1:Chart 1:max:12.50"));
    EXPECT_DOUBLE_EQ((book.FindChart(book.SheetId("Sheet1"), "")->axes[{2, 1}].maximumScale), 12.5);
    addins.Shutdown();
}

// The ribbon as the host serves it: every callback through the loader's own dispatch, and the
// commands a user types at the terminal clicking its controls.
TEST_F(LoaderInExcelTest, TheRibbonAnswersThroughTheHostAndTakesTheTerminalsCommands) {
    ASSERT_EQ(registerServer(), S_OK);
    jov::excel::ExcelHost host;
    jov::excel::ComAddinHost addins(host);
    ASSERT_EQ(addins.StartRegisteredAddins(), 1);
    jov::excel::HostRibbon* ribbon = addins.Ribbon();
    ASSERT_NE(ribbon, nullptr);
    const std::vector<jov::excel::HostRibbon::TabView> tabs = ribbon->View();
    ASSERT_EQ(tabs.size(), 1u);
    ASSERT_EQ(tabs[0].groups.size(), 1u);
    const auto& controls = tabs[0].groups[0].controls;
    ASSERT_EQ(controls.size(), 5u);
    for (const auto& control : controls) {
        EXPECT_EQ(control.visible, control.layout->id != L"btnDisconnect")
            << jov::Utf8FromWide(control.layout->id);
        EXPECT_TRUE(control.enabled);
    }
    EXPECT_TRUE(controls[1].toggles);
    EXPECT_FALSE(controls[1].pressed);
    // The Help button's picture is the library's icon 211, a PNG image.
    ASSERT_GT(controls[4].picture.size(), 8u);
    EXPECT_EQ(controls[4].picture[1], 'P');
    EXPECT_TRUE(controls[0].picture.empty());

    std::ostringstream out;
    std::ostringstream err;
    jov::excel::SheetCommands commands(addins.Application(), ribbon, out, err);
    ASSERT_TRUE(commands.Run(":commands"));
    const std::string listed = out.str();
    for (const char* line :
         {"tab JOV (hidden)\n", "  group JOV\n", "    Refresh All - Refresh all JOV formulae\n",
          "    Pause (not pressed) - Pause / Resume\n",
          "    Adjust Update Frequency - Adjust Update Frequency\n", "    Help - Help\n"})
        EXPECT_NE(listed.find(line), std::string::npos) << line << " in\n" << listed;
    EXPECT_EQ(listed.find("Disconnect"), std::string::npos) << listed;
    // Before any formula started the bridge, Pause sends nothing and the toggle shows pressed.
    out.str("");
    const int invalidations = ribbon->Invalidations();
    ASSERT_TRUE(commands.Run(" :PAUSE"));
    EXPECT_EQ(out.str(), "Pause: pressed\n");
    EXPECT_GT(ribbon->Invalidations(), invalidations);
    out.str("");
    ASSERT_TRUE(commands.Run(":resume"));  // the toggle's screen tip has the word
    EXPECT_EQ(out.str(), "Pause: pressed\n");
    EXPECT_FALSE(commands.Run(":disconnect"));
    EXPECT_NE(err.str().find(":disconnect: no command of the add-in has that word"), std::string::npos)
        << err.str();
    addins.Shutdown();
}

TEST_F(LoaderInExcelTest, ExcelWithoutRegistrationStartsNothing) {
    jov::excel::ExcelHost host;
    jov::excel::ComAddinHost addins(host);
    EXPECT_EQ(addins.StartRegisteredAddins(), 0);
    EXPECT_FALSE(host.IsLoaded());
}

}  // namespace
