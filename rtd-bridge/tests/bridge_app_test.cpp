// The application object and the server object in-process: the client name, and the COM rules of
// the server object and its class object.

#include <gtest/gtest.h>

#include "platform/com/safe_array.h"
#include "rtd-bridge/bridge_app.h"
#include "rtd-bridge/rtd_server_impl.h"

namespace {

TEST(BridgeClientName, FolderOfTheProgramInParentheses) {
    EXPECT_EQ(Cjov2BridgeApp::BuildClientName(L"/opt/jov/jov2Bridge"), CString(L"Bridge  (64) (/opt/jov/)"));
    // No folder, or a separator only at position 0: no folder part.
    EXPECT_EQ(Cjov2BridgeApp::BuildClientName(L"jov2Bridge"), CString(L"Bridge  (64)"));
    EXPECT_EQ(Cjov2BridgeApp::BuildClientName(L"/jov2Bridge"), CString(L"Bridge  (64)"));
}

class ServerObjectTest : public ::testing::Test {
  protected:
    Cjov2BridgeApp app;
};

TEST_F(ServerObjectTest, AggregationAsksForIUnknownOnly) {
    IUnknown* outer = reinterpret_cast<IUnknown*>(&app);  // only compared, never called
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(app.Factory().CreateInstance(outer, IID_IRtdServer, &out), E_INVALIDARG);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(app.Factory().CreateInstance(nullptr, IID_IClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ(CRTDServerImpl::ObjectCount().load(), 0) << "a failed creation leaves no object";
}

TEST_F(ServerObjectTest, DispatchAndServerInterfacesAreOnePointerAndPointerRulesHold) {
    IRtdServer* server = nullptr;
    ASSERT_EQ(app.Factory().CreateInstance(nullptr, IID_IRtdServer, reinterpret_cast<void**>(&server)), S_OK);
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(server->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    EXPECT_EQ(static_cast<IDispatch*>(server), dispatch);
    dispatch->Release();

    LONG count = 0;
    SAFEARRAY* already = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    SAFEARRAY* array = already;
    EXPECT_EQ(server->RefreshData(&count, &array), E_POINTER) << "an array already there is refused";
    EXPECT_EQ(array, already);
    SafeArrayDestroy(already);
    EXPECT_EQ(server->RefreshData(nullptr, &array), E_POINTER);
    EXPECT_EQ(server->Heartbeat(nullptr), E_POINTER);
    LONG beat = 0;
    EXPECT_EQ(server->Heartbeat(&beat), S_OK);
    EXPECT_EQ(beat, 1);
    EXPECT_EQ(server->ServerStart(nullptr, &beat), E_POINTER);
    EXPECT_EQ(server->ConnectData(1, nullptr, nullptr, nullptr), E_POINTER);
    UINT typeInfos = 7;
    EXPECT_EQ(server->GetTypeInfoCount(&typeInfos), S_OK);
    EXPECT_EQ(typeInfos, 0u);
    EXPECT_EQ(server->GetIDsOfNames(IID_IRtdServer, nullptr, 0, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(CRTDServerImpl::ObjectCount().load(), 1);
    server->Release();
    EXPECT_EQ(CRTDServerImpl::ObjectCount().load(), 0);
}

}  // namespace
