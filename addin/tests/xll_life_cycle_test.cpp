// The library as Excel meets it: the host loads libjov2.so (after the loader), which opens,
// probes Excel's version, registers every formula, answers the Add-in Manager and closes again.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/excel/excel_host.h"

namespace {

using jov::excel::CallbackAnswer;
using jov::excel::CallbackCall;
using jov::excel::ExcelHost;
using jov::excel::ExcelValue;
using jov::excel::Registration;

class XllLifeCycleTest : public ::testing::Test {
  protected:
    void Load(const std::string& version, jov::excel::CallbackScript script = nullptr) {
        host_.reset();
        ExcelHost::Options options;
        options.excelVersion = version;
        options.loaderPath = FAKE_LOADER_PATH;
        host_ = std::make_unique<ExcelHost>(options);
        if (script) host_->SetScript(std::move(script));
        std::string error;
        ASSERT_TRUE(host_->Load(JOV2_PATH, error)) << error;
    }
    int CallsOf(int function) const {
        int n = 0;
        for (const CallbackCall& call : host_->Calls()) n += call.function == function;
        return n;
    }
    const Registration* Registered(const std::string& name) const {
        for (const Registration& r : host_->Registrations())
            if (r.functionText == name) return &r;
        return nullptr;
    }

    std::unique_ptr<ExcelHost> host_;
};

TEST_F(XllLifeCycleTest, OpeningRegistersEveryFormulaInTheExcel12Form) {
    Load("16.0");
    EXPECT_TRUE(host_->LoaderLoaded());
    EXPECT_EQ(host_->Registrations().size(), 2563u);
    EXPECT_EQ(CallsOf(xlfRegister), 2563);
    EXPECT_EQ(CallsOf(xlGetName), 2563);
    const Registration* close = Registered("jovhClose");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->typeText, "UCBC#");
    EXPECT_EQ(close->procedure, "X12jovhClose");
    EXPECT_EQ(close->argumentText, "Symbol,Period Reference, Source");
    EXPECT_EQ(close->category, "JOV Historic (Daily)");
    EXPECT_EQ(close->argumentHelps.size(), 3u);
    EXPECT_EQ(close->module, host_->AddinPath().string());
    EXPECT_EQ(Registered("jovFx")->typeText, "UCCCUUUUBBBBB#");
    // The marked formulas come last.
    EXPECT_EQ(host_->Registrations().back().functionText, "jovxhmiitmSQN");
    EXPECT_TRUE(host_->Alerts().empty());
    EXPECT_EQ(host_->OutstandingHostMemory(), 0u);
}

TEST_F(XllLifeCycleTest, AnOlderExcelGetsTheOlderForm) {
    Load("11.0");
    EXPECT_FALSE(host_->Excel12());
    EXPECT_EQ(host_->Registrations().size(), 2563u);
    EXPECT_EQ(Registered("jovhClose")->typeText, "RCBC#");
    EXPECT_EQ(Registered("jovhClose")->procedure, "jovhClose");
    EXPECT_EQ(Registered("jovFx")->typeText, "RCCCRRRRBBBBB#");
    EXPECT_EQ(host_->OutstandingHostMemory(), 0u);
}

TEST_F(XllLifeCycleTest, AVersionWithoutLeadingDigitsOrAFailedProbeKeepsTheOlderForm) {
    Load("Excel");
    EXPECT_EQ(Registered("jovhClose")->typeText, "RCBC#");
    Load("16.0", [](const CallbackCall& call) -> std::optional<CallbackAnswer> {
        if (call.function == xlfGetWorkspace) return CallbackAnswer{xlretFailed, {}};
        return std::nullopt;
    });
    EXPECT_EQ(Registered("jovhClose")->typeText, "RCBC#");
}

TEST_F(XllLifeCycleTest, AddInManagerInformation) {
    Load("16.0");
    EXPECT_EQ(host_->AddInManagerInfo(ExcelValue::Number(1)), ExcelValue::TextUtf8("jov Formulae"));
    EXPECT_EQ(host_->AddInManagerInfo(ExcelValue::Int(1)), ExcelValue::TextUtf8("jov Formulae"));
    for (const ExcelValue& other : {ExcelValue::Number(2), ExcelValue::Error(xlerrNA), ExcelValue::Missing()})
        EXPECT_EQ(host_->AddInManagerInfo(other), ExcelValue::Error(xlerrValue));
    Load("11.0");
    EXPECT_EQ(host_->AddInManagerInfo(ExcelValue::Number(1)), ExcelValue::TextUtf8("jov Formulae"));
    EXPECT_EQ(host_->OutstandingHostMemory(), 0u);
}

TEST_F(XllLifeCycleTest, OpensOnceClosesAndOpensAgain) {
    Load("16.0");
    host_->ClearCalls();
    host_->AutoOpen();
    EXPECT_EQ(CallsOf(xlfRegister), 0);
    host_->AutoClose();
    EXPECT_EQ(CallsOf(xlfUnregister), 2563);
    EXPECT_EQ(CallsOf(xlfSetName), 2563);
    EXPECT_FALSE(host_->Book().HasName("jovhClose"));
    host_->ClearCalls();
    host_->AutoClose();  // already closed: nothing
    EXPECT_EQ(CallsOf(xlfUnregister), 0);
    host_->AutoRemove();  // closed: no message
    EXPECT_TRUE(host_->Alerts().empty());
    host_->AutoOpen();
    EXPECT_EQ(CallsOf(xlfRegister), 2563);
}

TEST_F(XllLifeCycleTest, AddingAndRemovingTheAddin) {
    Load("16.0");
    host_->AutoClose();
    host_->ClearCalls();
    host_->AutoAdd();  // opens first
    EXPECT_EQ(CallsOf(xlfRegister), 2563);
    ASSERT_EQ(host_->Alerts().size(), 1u);
    EXPECT_EQ(host_->Alerts()[0].text, "jov Formulae 2.0");
    EXPECT_EQ(host_->Alerts()[0].type, 2);
    host_->AutoRemove();
    EXPECT_EQ(host_->Alerts().back().text, "Add-in has been removed");
    // The manager's information call opens a closed add-in too.
    host_->AutoClose();
    host_->ClearCalls();
    host_->AddInManagerInfo(ExcelValue::Number(1));
    EXPECT_EQ(CallsOf(xlfRegister), 2563);
}

TEST_F(XllLifeCycleTest, ARegistrationThatStopsLeavesTheAddinClosedSoThatOpeningRetries) {
    int registers = 0;
    Load("16.0", [&registers](const CallbackCall& call) -> std::optional<CallbackAnswer> {
        if (call.function == xlfRegister && ++registers == 10) return CallbackAnswer{xlretFailed, {}};
        return std::nullopt;
    });
    ASSERT_EQ(host_->Alerts().size(), 1u);
    EXPECT_EQ(host_->Alerts()[0].type, 3);
    EXPECT_EQ(host_->Alerts()[0].text.rfind("Couldn't register ", 0), 0u);
    // What was registered before the failure is taken back.
    EXPECT_EQ(CallsOf(xlfUnregister), 2563);
    EXPECT_EQ(host_->FindFunction("jovAAII"), nullptr);
    host_->ClearCalls();
    host_->AutoOpen();
    EXPECT_EQ(CallsOf(xlfRegister), 2563);
}

TEST_F(XllLifeCycleTest, WithoutTheXllsNameRegistrationStops) {
    Load("16.0", [](const CallbackCall& call) -> std::optional<CallbackAnswer> {
        if (call.function == xlGetName) return CallbackAnswer{xlretFailed, {}};
        return std::nullopt;
    });
    ASSERT_EQ(host_->Alerts().size(), 1u);
    EXPECT_EQ(host_->Alerts()[0].text, "Could not get XLL path,name");
    EXPECT_EQ(CallsOf(xlfRegister), 0);
}

TEST_F(XllLifeCycleTest, LoadsWithoutTheLoader) {
    host_.reset();
    ExcelHost::Options options;
    options.loaderPath.clear();
    host_ = std::make_unique<ExcelHost>(options);
    std::string error;
    ASSERT_TRUE(host_->Load(JOV2_PATH, error)) << error;
    EXPECT_EQ(host_->Registrations().size(), 2563u);
}

TEST_F(XllLifeCycleTest, TheCallOfAFormulaWithoutEntryPointFailsCleanly) {
    Load("16.0");
    // Every registered formula has its entry point; a procedure the library does not export can
    // only be named by hand.
    host_->RegisterProcedure("X12jovNotExported", "UCC#", "jovNotExported");
    EXPECT_EQ(host_->Evaluate(host_->CellAt(0, 0), "=jovNotExported(\"MSFT\",\"YAHOO\")").DisplayText(),
              "#NAME?");
}

TEST_F(XllLifeCycleTest, DiagnosticsRegisteredByHandAnswer) {
    Load("16.0");
    ASSERT_GT(host_->RegisterProcedure("ThreadSafeFunction12", "UUU", "jovThreadCheck"), 0.0);
    ExcelValue answer = host_->Evaluate(host_->CellAt(0, 0), "=jovThreadCheck(0, 1)");
    ASSERT_EQ(answer.kind, jov::excel::ValueKind::kArray);
    EXPECT_EQ(answer.columns, 4);
    EXPECT_EQ(host_->Evaluate(host_->CellAt(1, 0), "=jovThreadCheck(0, \"x\")").DisplayText(), "#NUM!");
}

}  // namespace
