// In-process servers: a registered library loaded by CoCreateInstance, entered through
// DllGetClassObject and unloaded once DllCanUnloadNow says so.

#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/com/com_runtime.h"
#include "platform/com/ole_dispatch_driver.h"
#include "platform/win/library.h"
#include "platform/win/text_convert.h"

namespace {

const CLSID CLSID_ComTestInproc = jov::com::GuidLiteral(L"8A6C1E23-5B7D-4F31-9C2E-6D0F4B3A7E11");

bool Loaded() { return jov::com::InprocLibraryCount() == 1; }

HRESULT CallExport(const char* name, const std::string& library = COM_TEST_INPROC) {
    HMODULE module = LoadLibrary(jov::WideFromUtf8(library).c_str());
    if (!module) return E_FAIL;
    auto fn = reinterpret_cast<LPFNREGISTERSERVER>(GetProcAddress(module, name));
    const HRESULT hr = fn ? fn() : E_FAIL;
    FreeLibrary(module);
    return hr;
}

// The test object's one method: twice the number given.
double Doubled(IDispatch* object, double number) {
    COleDispatchDriver driver(object, FALSE);
    double twice = 0;
    static BYTE params[] = VTS_R8;
    driver.InvokeHelper(1, DISPATCH_METHOD, VT_R8, &twice, params, number);
    return twice;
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
        EXPECT_EQ(Doubled(object.p(), 21.25), 42.5);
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

// Installed in a folder named in its user's language, the library registers that folder and is
// found and loaded from it.
TEST(InprocServer, ALibraryInAFolderWhoseNameIsNotAsciiRegistersAndServes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "jov-Prögramme 株-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder(pattern);
    struct RemovedAtTheEnd {
        std::filesystem::path folder;
        ~RemovedAtTheEnd() {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    } removed{folder};
    const std::filesystem::path copy = folder / std::filesystem::path(COM_TEST_INPROC).filename();
    std::filesystem::copy_file(COM_TEST_INPROC, copy);
    CoInitialize(nullptr);
    ASSERT_EQ(CallExport("DllRegisterServer", copy.string()), S_OK);
    {
        CComPtr<IDispatch> object;
        ASSERT_EQ(CoCreateInstance(CLSID_ComTestInproc, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                   reinterpret_cast<void**>(&object)),
                  S_OK);
        EXPECT_EQ(Doubled(object.p(), 21.25), 42.5);
    }
    CoFreeUnusedLibraries();
    EXPECT_FALSE(Loaded());
    EXPECT_EQ(CallExport("DllUnregisterServer", copy.string()), S_OK);
    CoUninitialize();
}

}  // namespace
