// The loader library's exports: the three functions the add-in library calls, and the standard
// COM library entry points.

#include <cwctype>

#include "addin-loader/addin_common.h"
#include "addin-loader/connect.h"
#include "addin-loader/library_module.h"
#include "addin-loader/registry_helpers.h"
#include "addin-loader/rtd_server2.h"
#include "platform/com/hresults.h"

#define JOV2INIT_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" {

int jov2initIsRTD(char* bridgeProgId, char* inprocProgId) {
    return TheAddin().GetRTDProgIDs(bridgeProgId, inprocProgId);
}

void jov2initDataRequest(FormulaRequest* request) { TheAddin().HandleDataRequest(request); }

void jov2initExcelConfigChanges(ChartSettingsRequest* request) { TheAddin().ApplyChartChange(request); }

}  // extern "C"

JOV2INIT_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out);
JOV2INIT_EXPORT HRESULT DllCanUnloadNow();
JOV2INIT_EXPORT HRESULT DllRegisterServer();
JOV2INIT_EXPORT HRESULT DllUnregisterServer();
JOV2INIT_EXPORT HRESULT DllInstall(BOOL install, LPCWSTR commandLine);

namespace {

// The class object of the add-in class.
class CConnectFactory final : public IClassFactory {
  public:
    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override {
        const ULONG left = --m_nRefs;
        if (!left) delete this;
        return left;
    }
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        CConnect* connect = new CConnect();
        connect->AddRef();
        const HRESULT hr = connect->QueryInterface(riid, out);
        connect->Release();
        return hr;
    }
    HRESULT LockServer(BOOL lock) override {
        if (lock)
            LibraryLockCount().fetch_add(1);
        else
            LibraryLockCount().fetch_sub(1);
        return S_OK;
    }

  private:
    std::atomic<ULONG> m_nRefs{1};
};

}  // namespace

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (clsid == CRTDServer2::kClsid) {
        if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
        auto* factory = new CRTDServerFactory2();
        const HRESULT hr = factory->QueryInterface(iid, out);
        factory->Release();
        return hr;
    }
    if (clsid != CConnect::kClsid) return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new CConnectFactory();
    const HRESULT hr = factory->QueryInterface(iid, out);
    factory->Release();
    return hr;
}

HRESULT DllCanUnloadNow() {
    const bool idle = LibraryObjectCount().load() == 0 && LibraryLockCount().load() == 0 &&
                      Rtd2ObjectCount().load() == 0 && Rtd2LockCount().load() == 0;
    return idle ? S_OK : S_FALSE;
}

HRESULT DllRegisterServer() {
    const HRESULT hr = RegisterLoader(LoaderLibraryPath());
    if (SUCCEEDED(hr)) RegisterBridgeBeside(LoaderLibraryPath());
    return hr;
}

HRESULT DllUnregisterServer() { return UnregisterLoader(); }

HRESULT DllInstall(BOOL install, LPCWSTR commandLine) {
    if (commandLine) {
        CString line(commandLine);
        if (line.CompareNoCase(L"user") == 0) SetPerUserRegistration(true);
    }
    if (install) {
        const HRESULT hr = DllRegisterServer();
        if (FAILED(hr)) DllUnregisterServer();
        return hr;
    }
    return DllUnregisterServer();
}
