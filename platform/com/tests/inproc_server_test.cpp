// In-process servers: a registered library loaded by CoCreateInstance, entered through
// DllGetClassObject and unloaded once DllCanUnloadNow says so.

#include <gtest/gtest.h>

#include "platform/com/com_ptr.h"
#include "platform/com/com_runtime.h"
#include "platform/com/ole_dispatch_driver.h"
#include "platform/win/library.h"
#include "platform/win/text_convert.h"

namespace {

const CLSID CLSID_ComTestInproc = jov::com::GuidLiteral(L"8A6C1E23-5B7D-4F31-9C2E-6D0F4B3A7E11");

bool Loaded() { return jov::com::InprocLibraryCount() == 1; }

HRESULT CallExport(const char* name) {
    HMODULE module = LoadLibrary(jov::WideFromUtf8(COM_TEST_INPROC).c_str());
    if (!module) return E_FAIL;
    auto fn = reinterpret_cast<LPFNREGISTERSERVER>(GetProcAddress(module, name));
    const HRESULT hr = fn ? fn() : E_FAIL;
    FreeLibrary(module);
    return hr;
}

TEST(InprocServer, RegisteredLibraryServesUntilItCanUnload) {
    CoInitialize(nullptr);
    ASSERT_EQ(CallExport("DllRegisterServer"), S_OK);
    EXPECT_FALSE(Loaded());
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(L"JovTest.Inproc", &clsid), S_OK) << "the version-independent ProgID";
    EXPECT_EQ(clsid, CLSID_ComTestInproc);
    {
        CComPtr<IDispatch> object;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                   reinterpret_cast<void**>(&object)),
                  S_OK);
        EXPECT_TRUE(Loaded());
        COleDispatchDriver driver(object.p(), FALSE);
        double twice = 0;
        static BYTE params[] = VTS_R8;
        driver.InvokeHelper(1, DISPATCH_METHOD, VT_R8, &twice, params, 21.25);
        EXPECT_EQ(twice, 42.5);
        CoFreeUnusedLibraries();
        EXPECT_TRUE(Loaded()) << "an object is alive: the library stays";
    }
    CoFreeUnusedLibraries();
    EXPECT_FALSE(Loaded()) << "DllCanUnloadNow said yes";

    ASSERT_EQ(CallExport("DllUnregisterServer"), S_OK);
    IDispatch* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_ComTestInproc, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CLSIDFromProgID(L"JovTest.Inproc", &clsid), CO_E_CLASSSTRING);
    CoUninitialize();
}

}  // namespace
