// The script interface as a script meets it: names and dispatch ids bound through
// GetIDsOfNames, arguments as VARIANTs in the script's order, out values in its variables.

#include <gtest/gtest.h>

#include "com-api/com_document.h"
#include "com-api/tests/recording_engine.h"
#include "com-api/tests/script_client.h"
#include "common/client/engine_driver.h"
#include "platform/com/com_runtime.h"
#include "platform/com/ole_app.h"
#include "tests/support/cstring_print.h"

namespace {

using jov::script::test::Long;
using jov::script::test::Number;
using jov::script::test::Out;
using jov::script::test::ScriptClient;
using jov::script::test::ScriptVariable;
using jov::script::test::Text;

class ComDocumentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        AfxOleSetUserCtrl(TRUE);
        engine_ = new CRecordingEngine;
        driver_.AttachDispatch(engine_->GetIDispatch(TRUE));
        CjovComDoc::SetEngine(&driver_);
        document_ = new CjovComDoc;
    }
    void TearDown() override {
        document_->ExternalRelease();
        CjovComDoc::SetEngine(nullptr);
        driver_.ReleaseDispatch();
        engine_->ExternalRelease();
        jov::com::ResetOleAppState();
        CoUninitialize();
    }
    CRecordingEngine* engine_ = nullptr;
    CJOVEngineDriver driver_;
    CjovComDoc* document_ = nullptr;
};

TEST_F(ComDocumentTest, TwentyMethodsBindByNameWithTheirIdsAndArguments) {
    struct Method {
        const wchar_t* name;
        UINT arguments;
    } methods[] = {
        {L"jovHistValue", 5},   {L"jovDayValue", 4},    {L"jovDayString", 4},    {L"IsDataReady", 0},
        {L"jovIntraValue", 5},  {L"jovHistValue2", 6},  {L"jovAAII", 5},         {L"jovAAII2", 6},
        {L"jovHistValue4", 8},  {L"jovIntraValue2", 6}, {L"jovIntraValue4", 8},  {L"jovHistString", 4},
        {L"jovDayValue1", 5},   {L"jovHistValue5", 9},  {L"jovIntraValue5", 9},  {L"jovHistString1", 5},
        {L"jovHistNorgate", 7}, {L"jovHistValue6", 10}, {L"jovIntraValue6", 10}, {L"jovHistValue9", 13},
    };
    const CDispatchMap* map = document_->GetDispatchMap();
    ASSERT_EQ(20u, map->Entries().size());
    ScriptClient client(document_->GetIDispatch(FALSE));
    DISPID id = 1;
    for (const Method& method : methods) {
        EXPECT_EQ(id, client.Bind(method.name)) << method.name;
        const CDispatchMap::Entry* entry = map->Find(id);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(method.arguments, entry->paramCount) << method.name;
        ++id;
    }
    EXPECT_EQ(4, client.Bind(L"isdataready")) << "names bind without regard to case";
}

TEST_F(ComDocumentTest, ScriptCallsFillTheirVariables) {
    ScriptClient client(document_->GetIDispatch(FALSE));
    ScriptVariable price;
    engine_->AnswerNumber(190.25);
    EXPECT_EQ(0, client.Call(L"jovDayValue",
                             {Text(L"jovPrice"), Text(L"AAPL"), Text(L" eodhd "), Out(&price.value)}));
    EXPECT_EQ(190.25, price.Number());
    EXPECT_EQ(16, engine_->Int(2, 0));
    // A script passes whole numbers as integers: they are taken as the dates they stand for.
    ScriptVariable close;
    engine_->AnswerNumber(29);
    EXPECT_EQ(0, client.Call(L"jovHistValue2", {Text(L"jovhClose"), Text(L"TEST"), Long(45000),
                                                Number(45010.9), Text(L"EODHD"), Out(&close.value)}));
    EXPECT_EQ(29.0, close.Number());
    EXPECT_EQ(45000, engine_->Int(2, 1));
    EXPECT_EQ(45010, engine_->Int(3, 1));
    // Two out parameters: a number or a text.
    ScriptVariable number;
    ScriptVariable text;
    engine_->AnswerText(L"Apple");
    EXPECT_EQ(0, client.Call(L"jovAAII", {Text(L"AAPL"), Text(L"Name"), Number(0.0), Out(&number.value),
                                          Out(&text.value)}));
    EXPECT_EQ(CString(L"Apple"), text.Text());
    EXPECT_EQ(0.0, number.Number());
    // The name formula is a text: the value method refuses it unsent.
    const int calls = engine_->Calls();
    EXPECT_EQ(
        1, client.Call(L"jovDayValue", {Text(L"jovName"), Text(L"AAPL"), Text(L"EODHD"), Out(&price.value)}));
    EXPECT_EQ(calls, engine_->Calls());
    EXPECT_EQ(0, client.Call(L"IsDataReady", {}));
}

}  // namespace
