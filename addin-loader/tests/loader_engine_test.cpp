// The loader with the engine program running: formula requests reach the engine through the
// engine client over COM, and a restarted engine is found again.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "addin-loader/tests/loader_test_support.h"
#include "common/client/engine_ids.h"
#include "engine/settings/global_options.h"
#include "platform/com/class_registration.h"
#include "platform/com/com_runtime.h"
#include "platform/excel/excel_application_object.h"
#include "platform/excel/excel_host.h"
#include "platform/win/library.h"
#include "platform/win/registry_key.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/test_home.h"

namespace {

using jov::loadertest::LoaderFixture;

const std::filesystem::path kEngine = JOV_ENGINE_PROGRAM;

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The engine program registered for COM, started by the first client; killed at the end.
class EngineForCom {
  public:
    EngineForCom() : home_(jov::test::TestHome()) {
        CRegKey settings;
        settings.Create(HKEY_CURRENT_USER, L"Software\\Vantrell JOV\\JOVEng1\\Settings");
        settings.SetStringValue(L"TIMESERVERS", L" ");  // no public time server is asked
        // COM starts the engine through a script that keeps its process id.
        const std::filesystem::path script = home_ / "engine.sh";
        std::ofstream(script) << "#!/bin/sh\necho $$ > \"" << (home_ / "engine.pid").string() << "\"\nexec \""
                              << kEngine.string() << "\" \"$@\" >> \"" << (home_ / "engine.out").string()
                              << "\" 2>&1\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        jov::com::ClassRegistration registration;
        registration.clsid = CLSID_jovEng1Document;
        registration.friendlyName = L"jovEng1 Document";
        registration.progId = kEngineProgId;
        registration.server = script;
        registered = jov::com::RegisterClassServer(registration) == S_OK;
    }
    ~EngineForCom() { Kill(); }
    void Kill() {
        const std::string pid = ReadFile(home_ / "engine.pid");
        if (pid.empty()) return;
        const pid_t engine = static_cast<pid_t>(std::stol(pid));
        kill(engine, SIGKILL);
        for (int i = 0; i < 250 && kill(engine, 0) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::filesystem::remove(home_ / "engine.pid");
    }
    bool registered = false;

  private:
    std::filesystem::path home_;
};

class LoaderWithEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        engine = std::make_unique<EngineForCom>();
        ASSERT_TRUE(engine->registered);
    }
    void TearDown() override {
        engine.reset();
        CoUninitialize();
    }
    void KillEngine() { engine->Kill(); }

    std::unique_ptr<EngineForCom> engine;
};

TEST_F(LoaderWithEngineTest, DirectRequestsAreAnsweredByTheEngineAndARestartIsFound) {
    LoaderFixture f;
    SetEngineClientFactory(nullptr);  // the real engine client
    const double date = 45000;
    // A history date while the engine's historical side is not ready: status 7, "#Fetch" for a
    // date field.
    FormulaRequest first("IBM", "#YAHOO", 10005, {&date});
    first.Normalise();
    f.addin.HandleDataRequest(&first);
    ASSERT_NE(f.addin.GetEngineClient(), nullptr);
    EXPECT_TRUE(f.addin.GetEngineClient()->IsConnected());
    EXPECT_TRUE(first.answerIsText);
    EXPECT_EQ(CString(first.answerText), L"#Fetch");

    // The engine dies: the cell says so, and the next request finds a new engine.
    KillEngine();
    FormulaRequest during("IBM", "#YAHOO", 10005, {&date});
    during.Normalise();
    f.addin.HandleDataRequest(&during);
    EXPECT_EQ(CString(during.answerText), CAddinCommon::kEngineUnavailableText);
    FormulaRequest after("IBM", "#YAHOO", 10005, {&date});
    after.Normalise();
    f.addin.HandleDataRequest(&after);
    EXPECT_EQ(CString(after.answerText), L"#Fetch");
    f.addin.Shutdown();
}

TEST_F(LoaderWithEngineTest, FirstRtdRequestSignsOnWithTheEngine) {
    LoaderFixture f;
    SetEngineClientFactory(nullptr);
    f.addin.SetCallRtd([](FormulaRequest*) { return true; });
    FormulaRequest quote("IBM", "TRADIER", 100, {});
    quote.Normalise();
    f.addin.HandleDataRequest(&quote);
    ASSERT_NE(f.addin.GetEngineClient(), nullptr);
    EXPECT_GT(f.addin.GetEngineClient()->GetConnectionNumber(), 0);  // the engine's number for us
    EXPECT_TRUE(quote.useBridge);
    EXPECT_TRUE(f.boxes.empty());
    f.addin.Shutdown();  // signs off (2040) and lets go of the engine
    EXPECT_EQ(f.addin.GetEngineClient(), nullptr);
}

// Excel, the loader from its registration, the add-in library and the engine: a formula goes
// the whole way.
TEST_F(LoaderWithEngineTest, FormulaInTheHostIsAnsweredByTheEngine) {
    HMODULE loader = LoadLibrary(CString(LOADER_PATH));
    ASSERT_NE(loader, nullptr);
    auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(loader, "DllRegisterServer"));
    ASSERT_EQ(registerServer(), S_OK);
    {
        jov::excel::ExcelHost host;
        jov::excel::ComAddinHost addins(host);
        ASSERT_EQ(addins.StartRegisteredAddins(), 1);
        EXPECT_EQ(addins.Application().ThrottleInterval(), 400);
        EXPECT_EQ(host.Evaluate(host.CellAt(0, 0), "=jovhDate(\"IBM\", 45000, \"#YAHOO\")"),
                  jov::excel::ExcelValue::TextUtf8("#Fetch"));
        addins.Shutdown();
    }
    FreeLibrary(loader);
}

// A quote formula in a cell: "Busy..." until the engine's first poll of the provider (a fake
// EODHD server), then the provider's price when the cell is calculated again.
TEST(LoaderLiveQuoteTest, QuoteFormulaShowsTheProvidersPrice) {
    jov::test::FakeHttpServer provider;
    provider.Route(
        "/api/real-time/AAPL.US",
        jov::test::HttpAnswer::Text(200,
                                    "code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,"
                                    "change,change_p\nAAPL.US,1700000000,0,189.5,191.25,188.75,190.25,"
                                    "51234567,189,1.1,0.582\n"));
    {
        CGlobalOptions options;
        options.Initialize();
        const std::string url = provider.BaseUrl() + "/";
        options.SetStringOption(904, CString(std::wstring(url.begin(), url.end()).c_str()));
        options.SetStringOption(260, L"eodhd-demo-key");
    }
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    {
        EngineForCom engine;
        ASSERT_TRUE(engine.registered);
        HMODULE loader = LoadLibrary(CString(LOADER_PATH));
        ASSERT_NE(loader, nullptr);
        ASSERT_EQ(reinterpret_cast<HRESULT (*)()>(GetProcAddress(loader, "DllRegisterServer"))(), S_OK);
        {
            jov::excel::ExcelHost host;
            jov::excel::ComAddinHost addins(host);
            ASSERT_EQ(addins.StartRegisteredAddins(), 1);
            const auto cell = host.CellAt(0, 0);
            EXPECT_EQ(host.Evaluate(cell, "=jovPrice(\"AAPL\", \"#EODHD\")"),
                      jov::excel::ExcelValue::TextUtf8("Busy..."));
            jov::excel::ExcelValue value;
            for (int i = 0; i < 400; ++i) {  // at most 20 s
                value = host.Recalculate(cell);
                if (value.Is(jov::excel::ValueKind::kNumber)) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            EXPECT_EQ(value, jov::excel::ExcelValue::Number(190.25));
            addins.Shutdown();
        }
        FreeLibrary(loader);
    }
    CoUninitialize();
}

}  // namespace
