#include "addin-loader/rtd_server2.h"

#include <gtest/gtest.h>

#include "platform/com/hresults.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out);
extern "C" HRESULT DllCanUnloadNow();

namespace {

IClassFactory* Factory() {
    IClassFactory* factory = nullptr;
    EXPECT_EQ(DllGetClassObject(CRTDServer2::kClsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
              S_OK);
    return factory;
}

TEST(RtdServer2Test, ClassObjectAnswersOnlyItsInterfaces) {
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(DllGetClassObject(CRTDServer2::kClsid, IID_IDispatch, &out), E_NOINTERFACE);
    IClassFactory* factory = Factory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->QueryInterface(IID_IDispatch, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    factory->Release();
    const GUID unknown = jov::com::GuidLiteral(L"11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(DllGetClassObject(unknown, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
}

TEST(RtdServer2Test, ServerAnswersWithoutAHolder) {
    IClassFactory* factory = Factory();
    IRtdServer* server = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IRtdServer, reinterpret_cast<void**>(&server)), S_OK);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);

    // IDispatch gives the IRtdServer face.
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(server->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    EXPECT_EQ(static_cast<void*>(dispatch), static_cast<void*>(server));
    dispatch->Release();

    LONG result = 0;
    EXPECT_EQ(server->ServerStart(nullptr, &result), E_POINTER);
    EXPECT_EQ(server->Heartbeat(&result), S_OK);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(server->Heartbeat(nullptr), E_POINTER);

    VARIANT value;
    VariantInit(&value);
    VARIANT_BOOL getNew = VARIANT_FALSE;
    EXPECT_EQ(server->ConnectData(1, nullptr, &getNew, nullptr), E_POINTER);
    EXPECT_EQ(server->ConnectData(1, nullptr, &getNew, &value), S_OK);
    EXPECT_DOUBLE_EQ(value.dblVal, -986732145.0);

    LONG count = -1;
    SAFEARRAY* array = nullptr;
    EXPECT_EQ(server->RefreshData(&count, &array), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(array, nullptr);
    SAFEARRAY* held = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    count = -1;
    EXPECT_EQ(server->RefreshData(&count, &held), E_POINTER);
    EXPECT_EQ(count, -1);
    SafeArrayDestroy(held);

    DISPID id = 0;
    const GUID other = jov::com::GuidLiteral(L"11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(server->GetIDsOfNames(other, nullptr, 0, 0, &id), E_INVALIDARG);
    EXPECT_EQ(server->GetIDsOfNames(IID_NULL, nullptr, 0, 0, &id), E_FAIL);
    EXPECT_EQ(server->Invoke(10, IID_NULL, 0, 0, nullptr, nullptr, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(server->DisconnectData(1), S_OK);
    EXPECT_EQ(server->ServerTerminate(), S_OK);
    server->Release();
    factory->Release();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST(RtdServer2Test, AggregationAsksForIUnknownOnly) {
    IClassFactory* factory = Factory();
    struct Outer : IUnknown {
        HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        ULONG AddRef() override { return 2; }
        ULONG Release() override { return 1; }
    } outer;
    void* out = nullptr;
    EXPECT_EQ(factory->CreateInstance(&outer, IID_IRtdServer, &out), E_INVALIDARG);
    IUnknown* inner = nullptr;
    ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&inner)), S_OK);
    IRtdServer* face = nullptr;
    ASSERT_EQ(inner->QueryInterface(IID_IRtdServer, reinterpret_cast<void**>(&face)), S_OK);
    EXPECT_EQ(face->AddRef(), 2u);  // the face's counting goes to the outer object
    inner->Release();
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    factory->LockServer(FALSE);
    factory->Release();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

}  // namespace
