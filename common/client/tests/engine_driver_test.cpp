/*
 * Runs the client's engine driver against a fake automation document in the same process and
 * checks connecting, passing messages and reporting failures. A class factory registered under the
 * engine's class id hands out the fake, which notes what it receives in one global record that the
 * tests read back. The base fixture resets that record and collects message box texts in a list,
 * so a failure can be checked without a dialog. The derived fixture adds a registered factory and
 * a connected driver.
 */
#include "common/client/engine_driver.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/client/engine_ids.h"
#include "platform/com/com_runtime.h"
#include "platform/com/ole_exception.h"
#include "platform/com/ole_object_factory.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"
#include "platform/win/message_box.h"
#include "tests/support/cstring_print.h"

namespace {

// A stand-in engine document in this process: records what the client sent.
struct Seen {
    std::vector<LONG> codes;
    // Both stay -1 until GetGroupInfo2 has measured a result array, so a call that never came
    // cannot pass for an empty array.
    LONG resultRows = -1, resultColumns = -1;
    int groupCalls = 0;
    // Works once: PassJOVMessage clears it before it throws, so the message after the refused one
    // is answered again.
    bool failNext = false;
    bool offerEvents = true;  // false: the document refuses every event subscription
};
// Global because the factory creates the document inside Connect, which leaves a test without a
// pointer to it.
Seen gSeen;

class FakeEngineDocument : public CAutomationObject {
  public:
    // offerEvents is read here and not later, so a test must set it before the driver connects.
    FakeEngineDocument() : events_(gSeen.offerEvents ? this : nullptr, IID_IJOVEventNotifySink) {}
    const CDispatchMap* GetDispatchMap() const override {
        // Built on the first call and kept, so the returned pointer stays valid after the method
        // ends.
        static const CDispatchMap map{
            DispMethod(DISPID_GetMiscInfo, L"GetMiscInfo", &FakeEngineDocument::GetMiscInfo),
            DispMethod(DISPID_GetGroupInfo, L"GetGroupInfo", &FakeEngineDocument::GetGroupInfo),
            DispMethod(DISPID_GetGroupInfo2, L"GetGroupInfo2", &FakeEngineDocument::GetGroupInfo2),
            DispMethod(DISPID_PassJOVMessage, L"PassJOVMessage", &FakeEngineDocument::PassJOVMessage),
        };
        return &map;
    }
    short GetMiscInfo(BSTR* key, BSTR* text, double* value) {
        // The text is passed in and out: the callee frees the old string before it stores a new
        // one, or the old one would leak.
        SysFreeString(*text);
        *text = SysAllocString((std::wstring(L"answer to ") + *key).c_str());
        *value = 7;
        return 0;
    }
    void GetGroupInfo(VARIANT*) { ++gSeen.groupCalls; }
    void GetGroupInfo2(VARIANT*, VARIANT* result) {
        ++gSeen.groupCalls;
        // The array can arrive by reference or by value, and the flag tells which union member is
        // valid. Reading the wrong one would take a pointer to a pointer for the array itself.
        SAFEARRAY* array = (result->vt & VT_BYREF) ? *result->pparray : result->parray;
        LONG upper = 0;
        SafeArrayGetUBound(array, 1, &upper);
        // For a dimension that starts at 0 the count is the upper bound plus one.
        gSeen.resultRows = upper + 1;
        SafeArrayGetUBound(array, 2, &upper);
        gSeen.resultColumns = upper + 1;
    }
    short PassJOVMessage(LONG code, BSTR*, BSTR* text2, double* value) {
        // Noted before the failure check, so a refused message is on record as well.
        gSeen.codes.push_back(code);
        if (gSeen.failNext) {
            gSeen.failNext = false;
            // Thrown before the text and the value are touched, so the fake itself alters neither
            // when it refuses.
            AfxThrowOleDispatchException(0, L"engine refused");
        }
        SysFreeString(*text2);
        *text2 = SysAllocString(L"OK");
        *value = 3;
        return 0;
    }

  private:
    CConnectionPoint events_;
};

class EngineDriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gSeen = Seen{};
        // The driver's note that a failure was already shown outlives the driver object. Without
        // this reset a test could miss its box because an earlier test had caused one.
        CJOVEngineDriver::ForgetReportedFailure();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        // Answering IDOK at once lets the code that raised the box go on. The handler holds a
        // pointer to this fixture, so TearDown has to put the previous handler back.
        previous_ = jov::SetMessageBoxHandler([this](const jov::MessageBoxRequest& box) {
            boxes_.push_back(box.text);
            return IDOK;
        });
    }
    void TearDown() override {
        jov::SetMessageBoxHandler(previous_);
        CoUninitialize();
    }
    // The row count is set before the header is made. The rows then get the field ids 101, 102 and
    // so on, each with the parameter 0.
    static std::unique_ptr<CRequestArray> Request(LONG code, int rows) {
        auto request = std::make_unique<CRequestArray>();
        request->SetRowCount(rows);
        request->CreateHeader(code, L"IBM", 0, 0);
        for (int row = 1; row <= rows; ++row) request->AddRow(100 + row, 0);
        return request;
    }

    jov::MessageBoxHandler previous_;
    std::vector<CString> boxes_;
};

TEST_F(EngineDriverTest, ExitEventMarksTheEngineGoneOnlyInItsExactCase) {
    CJOVEngineDriver driver;
    // The sink is called directly, so neither an engine nor a subscription is needed to test the
    // flag.
    CSinkForJOVEng1 sink(&driver);
    sink.OnFireEventOne(5, L"JOVENG EXIT");
    EXPECT_FALSE(driver.IsEngineGone());
    sink.OnFireEventOne(99, L"joveng exit");  // no owner: the flag is set all the same
    EXPECT_TRUE(driver.IsEngineGone());
}

TEST_F(EngineDriverTest, UnreachableEngineShowsOneBoxAndLaterCallsDoNothing) {
    CJOVEngineDriver driver;
    EXPECT_FALSE(driver.Connect(nullptr)) << "nothing serves or registers the engine class";
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].Left(23), CString(L"JOVD Unable to create -"));
    // A starting text shows that the reply is left alone. The return value cannot show it, since
    // an answered message returns 0 too.
    CString reply = L"unchanged";
    double value = 5;
    EXPECT_EQ(driver.PassMessage(2010, L"client", reply, value), 0);
    EXPECT_EQ(reply, CString(L"unchanged"));
    auto request = Request(kRequestField, 1);
    driver.GetGroupInfo(*request);
    // Still the one box from Connect: calls without a connection add none.
    EXPECT_EQ(boxes_.size(), 1u);
}

// A client that tries again and again while no engine runs (the bridge's threads, the loader)
// says so once; after the engine was reached, a new failure is news again.
TEST_F(EngineDriverTest, AFailureToReachTheEngineIsShownOncePerChange) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A new driver for each attempt shows that the memory of the failure is shared between
        // drivers.
        CJOVEngineDriver driver;
        EXPECT_FALSE(driver.Connect(nullptr));
    }
    EXPECT_EQ(boxes_.size(), 1u) << "the same failure three times";
    {
        // Reaching the engine once makes the next failure worth a box again. The factory is
        // revoked inside this block so that the Connect below finds no class.
        COleObjectFactory factory(
            CLSID_jovEng1Document, [] { return new FakeEngineDocument; }, FALSE, kEngineProgId);
        ASSERT_TRUE(factory.Register());
        CJOVEngineDriver driver;
        ASSERT_TRUE(driver.Connect(nullptr));
        driver.Disconnect();
        factory.Revoke();
    }
    CJOVEngineDriver again;
    EXPECT_FALSE(again.Connect(nullptr));
    EXPECT_EQ(boxes_.size(), 2u) << "unreachable again after it was reached";
}

// A document that takes no event subscription: a client that would not hear the engine's exit
// does not count as connected, and says why.
TEST_F(EngineDriverTest, RefusedSubscriptionFailsTheConnection) {
    gSeen.offerEvents = false;
    COleObjectFactory factory(
        CLSID_jovEng1Document, [] { return new FakeEngineDocument; }, FALSE, kEngineProgId);
    ASSERT_TRUE(factory.Register());
    CJOVEngineDriver driver;
    EXPECT_FALSE(driver.Connect(nullptr));
    // The class was registered and could be created, yet the refused subscription leaves no
    // half-made connection behind.
    EXPECT_FALSE(driver.IsConnected());
    EXPECT_FALSE(driver.IsAdvised());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].Left(23), CString(L"JOVD Unable to create -"));
    factory.Revoke();
}

class EngineDriverWithEngine : public EngineDriverTest {
  protected:
    void SetUp() override {
        // The base comes first because it initialises COM, which the factory's registration needs.
        EngineDriverTest::SetUp();
        factory_ = std::make_unique<COleObjectFactory>(
            CLSID_jovEng1Document, [] { return new FakeEngineDocument; }, FALSE, kEngineProgId);
        ASSERT_TRUE(factory_->Register());
        ASSERT_TRUE(driver_.Connect(nullptr));
    }
    void TearDown() override {
        // Undone in reverse: the driver lets go of the document while the factory is still
        // registered, and COM is closed last by the base.
        driver_.Disconnect();
        factory_->Revoke();
        factory_.reset();
        EngineDriverTest::TearDown();
    }
    std::unique_ptr<COleObjectFactory> factory_;
    CJOVEngineDriver driver_;
};

TEST_F(EngineDriverWithEngine, MessagesAndMiscInfoCarryTextsBothWays) {
    CString reply;
    double value = 0;
    EXPECT_EQ(driver_.PassMessage(2000, L"Bridge", reply, value), 0);
    EXPECT_EQ(reply, CString(L"OK"));
    EXPECT_EQ(value, 3.0);
    CString text;
    EXPECT_EQ(driver_.GetMiscInfo(L"threadid", text, value), 0);
    EXPECT_EQ(text, CString(L"answer to threadid"));
    // The 7 comes from GetMiscInfo and replaces the 3 that PassMessage left in the same variable.
    EXPECT_EQ(value, 7.0);
}

TEST_F(EngineDriverWithEngine, DispatchFailureIsShownOnceAndYieldsNoData) {
    gSeen.failNext = true;
    CString reply = L"kept";
    double value = 9;
    // The exception does not reach the caller: it becomes a return value of 0 and one box with its
    // text.
    EXPECT_EQ(driver_.PassMessage(2030, L"note", reply, value), 0);
    EXPECT_EQ(reply, CString(L"kept"));
    EXPECT_EQ(value, 9.0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].Find(L"engine refused"), -1);
}

// A driver with an error reporter shows no box: both kinds of text go to the reporter.
TEST_F(EngineDriverTest, AnErrorReporterTakesTheTextsInsteadOfABox) {
    // The reporter keeps a reference to this list, so the list is declared before the drivers that
    // call it.
    std::vector<std::pair<CString, UINT>> reported;
    auto reporter = [&](const CString& text, UINT helpId) { reported.emplace_back(text, helpId); };
    CJOVEngineDriver unreachable;
    unreachable.SetErrorReporter(reporter);
    EXPECT_FALSE(unreachable.Connect(nullptr));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].first.Left(24), CString(L"JOVD Unable to create ->"));
    EXPECT_EQ(reported[0].first.Right(1), CString(L"\n"));
    EXPECT_EQ(reported[0].second, 0u);

    COleObjectFactory factory(
        CLSID_jovEng1Document, [] { return new FakeEngineDocument; }, FALSE, kEngineProgId);
    ASSERT_TRUE(factory.Register());
    CJOVEngineDriver driver;
    driver.SetErrorReporter(reporter);
    ASSERT_TRUE(driver.Connect(nullptr));
    // The second kind of failure: the engine was reached but refuses a call.
    gSeen.failNext = true;
    CString reply;
    double value = 0;
    driver.PassMessage(2030, L"note", reply, value);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_NE(reported[1].first.Find(L"engine refused"), -1);
    EXPECT_TRUE(boxes_.empty());
    driver.Disconnect();
    factory.Revoke();
}

TEST_F(EngineDriverWithEngine, TableRequestsGetAResultArrayOfTheRequestsShape) {
    auto request = Request(kRequestTable, 3);  // cell (2, 1) is 0: one column
    driver_.GetGroupInfo(*request);
    // Three requested rows give an upper bound of 3, which the fake counts as 4 because index 0 is
    // included.
    EXPECT_EQ(gSeen.resultRows, 4);
    EXPECT_EQ(gSeen.resultColumns, 1);
    EXPECT_NE(request->GetResultArray(), nullptr);
}

TEST_F(EngineDriverWithEngine, AfterTheEngineWentRequestsReturnUnanswered) {
    CSinkForJOVEng1 sink(&driver_);
    // The driver is still connected to a working fake here, so the zero calls below come from the
    // flag alone.
    sink.OnFireEventOne(99, L"joveng exit");
    auto request = Request(kRequestField, 1);
    // A non-zero mark, so the 0 read below shows that the driver resets the status even when it
    // sends nothing.
    request->SetStatus(6);
    driver_.GetGroupInfo(*request);
    EXPECT_EQ(gSeen.groupCalls, 0);
    EXPECT_EQ(request->GetStatus(), 0);
    EXPECT_EQ(request->GetCellType(1, 1), VT_I4);
    EXPECT_EQ(request->GetCellInt(1, 1), 0) << "its answer cells are untouched";
    CString text = L"kept";
    double value = 0;
    EXPECT_EQ(driver_.GetMiscInfo(L"threadid", text, value), 0);
    EXPECT_EQ(text, CString(L"kept"));
}

}  // namespace
