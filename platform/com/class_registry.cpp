// Class registrations in the registry: in-process libraries, local servers and ProgIDs.
// (Work in progress: the registry layer is not merged yet.)

#include "platform/com/class_objects.h"
#include "platform/com/com_runtime.h"

namespace jov::com {
HRESULT GetLocalClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);

HRESULT LocalServerPath(REFCLSID, std::filesystem::path&) { return REGDB_E_CLASSNOTREG; }
}  // namespace jov::com

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID, REFIID riid, LPVOID* ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (IUnknown* own = jov::com::ClassObjects::Instance().Find(rclsid, dwClsContext)) {
        HRESULT hr = own->QueryInterface(riid, ppv);
        own->Release();
        return hr;
    }
    if (dwClsContext & CLSCTX_LOCAL_SERVER) return jov::com::GetLocalClassObject(rclsid, riid, ppv);
    return REGDB_E_CLASSNOTREG;
}

HRESULT CLSIDFromProgID(LPCOLESTR, LPCLSID) { return CO_E_CLASSSTRING; }
HRESULT ProgIDFromCLSID(REFCLSID, LPOLESTR*) { return REGDB_E_CLASSNOTREG; }
void CoFreeUnusedLibraries() {}
