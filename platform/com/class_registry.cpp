// Reading and writing class registrations; in-process servers loaded from their libraries.

#include <dlfcn.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/class_objects.h"
#include "platform/com/class_registration.h"
#include "platform/com/com_runtime.h"
#include "platform/win/file_system.h"
#include "platform/win/library.h"
#include "platform/win/registry.h"
#include "platform/win/registry_key.h"

namespace jov::com {

HRESULT GetLocalClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);  // com_runtime.cpp

namespace {

CString ClassKey(REFCLSID clsid) { return CString(L"CLSID\\") + CString(GuidText(clsid)); }

// A key's default text; empty when the key or value is missing.
CString DefaultValue(const CString& key) {
    CRegKey k;
    if (k.Open(HKEY_CLASSES_ROOT, key, KEY_READ) != ERROR_SUCCESS) return {};
    CString value;
    if (k.QueryStringValue(nullptr, value) != ERROR_SUCCESS) return {};
    return value;
}

// The file of a server command: quoted, or the whole text.
std::filesystem::path CommandFile(CString command) {
    command.Trim();
    if (command.GetLength() >= 2 && command[0] == L'"') {
        const int end = command.Find(L'"', 1);
        if (end > 0) return PathFromWide(command.Mid(1, end - 1).str());
    }
    return PathFromWide(command.str());
}

LONG SetDefault(HKEY root, const CString& key, const CString& value) {
    CRegKey k;
    LONG rc = k.Create(root, key);
    if (rc == ERROR_SUCCESS) rc = k.SetStringValue(nullptr, value);
    return rc;
}

// Deletes the key's subkeys other than `kept` (compared without case) and its named values.
void RemoveAllBut(HKEY root, const CString& key, const std::vector<std::wstring>& kept) {
    CRegKey k;
    if (k.Open(root, key) != ERROR_SUCCESS) return;
    std::vector<std::wstring> subkeys, values;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD size = static_cast<DWORD>(std::size(name));
        if (RegEnumKeyEx(k, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        const std::wstring found(name, size);
        const bool keep = std::any_of(kept.begin(), kept.end(), [&](const std::wstring& wanted) {
            return CString(wanted).CompareNoCase(found.c_str()) == 0;
        });
        if (!keep) subkeys.push_back(found);
    }
    for (DWORD i = 0;; ++i) {
        DWORD size = static_cast<DWORD>(std::size(name));
        if (RegEnumValue(k, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (size > 0) values.emplace_back(name, size);
    }
    for (const std::wstring& subkey : subkeys) k.RecurseDeleteKey(subkey.c_str());
    for (const std::wstring& value : values) k.DeleteValue(value.c_str());
}

LONG SetNamed(HKEY root, const CString& key, LPCWSTR name, const CString& value) {
    CRegKey k;
    LONG rc = k.Create(root, key);
    if (rc == ERROR_SUCCESS) rc = k.SetStringValue(name, value);
    return rc;
}

// In-process server libraries loaded by this process, by path.
struct Libraries {
    std::mutex mutex;
    std::map<std::wstring, HMODULE> loaded;
};
Libraries& Loaded() {
    static auto* libraries = new Libraries;
    return *libraries;
}

HRESULT InprocClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
    const CString command = DefaultValue(ClassKey(rclsid) + L"\\InprocServer32");
    if (command.IsEmpty()) return REGDB_E_CLASSNOTREG;
    const std::wstring path = WidePath(CommandFile(command));
    HMODULE module = nullptr;
    {
        std::lock_guard<std::mutex> lock(Loaded().mutex);
        auto it = Loaded().loaded.find(path);
        if (it != Loaded().loaded.end()) {
            module = it->second;
        } else {
            module = LoadLibrary(path.c_str());
            if (!module) return CO_E_DLLNOTFOUND;
            Loaded().loaded[path] = module;
        }
    }
    auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
    if (!getClassObject) return CO_E_ERRORINDLL;
    return getClassObject(rclsid, riid, ppv);
}

}  // namespace

std::size_t InprocLibraryCount() {
    std::lock_guard<std::mutex> lock(Loaded().mutex);
    return Loaded().loaded.size();
}

HRESULT LocalServerPath(REFCLSID rclsid, std::filesystem::path& program) {
    const CString command = DefaultValue(ClassKey(rclsid) + L"\\LocalServer32");
    if (command.IsEmpty()) return REGDB_E_CLASSNOTREG;
    program = CommandFile(command);
    return program.empty() ? REGDB_E_CLASSNOTREG : S_OK;
}

HRESULT RegisterClassServer(const ClassRegistration& r) {
    // One transaction: another process looking the class up meanwhile (a script started beside
    // the one that registers) finds the old registration or the new one, never the keys between.
    const RegistryBatch batch;
    const CString key = ClassKey(r.clsid);
    const CString clsidText = GuidText(r.clsid).c_str();
    HKEY root = HKEY_CLASSES_ROOT;
    // A registration replaces the class's older one (another kind of server, another path): what
    // it does not write again goes, and what it does is overwritten where it lies, so that a
    // process that is walking the keys now finds none of them gone under it.
    std::vector<std::wstring> kept{r.inProcess ? L"InprocServer32" : L"LocalServer32"};
    if (!r.progId.empty()) kept.emplace_back(L"ProgID");
    if (!r.versionIndependentProgId.empty()) kept.emplace_back(L"VersionIndependentProgID");
    RemoveAllBut(root, key, kept);
    LONG rc = SetDefault(root, key, r.friendlyName.c_str());
    if (r.inProcess) {
        if (rc == ERROR_SUCCESS) rc = SetDefault(root, key + L"\\InprocServer32", WidePath(r.server).c_str());
        if (rc == ERROR_SUCCESS)
            rc = SetNamed(root, key + L"\\InprocServer32", L"ThreadingModel", r.threadingModel.c_str());
    } else if (rc == ERROR_SUCCESS) {
        rc = SetDefault(root, key + L"\\LocalServer32", WidePath(r.server).c_str());
    }
    if (rc == ERROR_SUCCESS && !r.progId.empty()) {
        rc = SetDefault(root, key + L"\\ProgID", r.progId.c_str());
        if (rc == ERROR_SUCCESS) rc = SetDefault(root, r.progId.c_str(), r.friendlyName.c_str());
        if (rc == ERROR_SUCCESS) rc = SetDefault(root, CString(r.progId.c_str()) + L"\\CLSID", clsidText);
    }
    if (rc == ERROR_SUCCESS && !r.versionIndependentProgId.empty()) {
        const CString vi = r.versionIndependentProgId.c_str();
        rc = SetDefault(root, key + L"\\VersionIndependentProgID", vi);
        if (rc == ERROR_SUCCESS) rc = SetDefault(root, vi, r.friendlyName.c_str());
        if (rc == ERROR_SUCCESS) rc = SetDefault(root, vi + L"\\CLSID", clsidText);
        if (rc == ERROR_SUCCESS && !r.progId.empty())
            rc = SetDefault(root, vi + L"\\CurVer", r.progId.c_str());
    }
    return rc == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterClassServer(REFCLSID clsid) {
    const RegistryBatch batch;
    const CString key = ClassKey(clsid);
    std::vector<CString> progIds;
    for (LPCWSTR sub : {L"\\ProgID", L"\\VersionIndependentProgID"}) {
        CString id = DefaultValue(key + sub);
        if (!id.IsEmpty()) progIds.push_back(id);
    }
    CRegKey root(HKEY_CLASSES_ROOT);
    for (const CString& id : progIds) {
        // Only a ProgID that still names this class goes.
        CLSID named{};
        if (SUCCEEDED(CLSIDFromString(DefaultValue(id + L"\\CLSID"), &named)) && named == clsid)
            root.RecurseDeleteKey(id);
    }
    CRegKey classes;
    if (classes.Open(HKEY_CLASSES_ROOT, L"CLSID") == ERROR_SUCCESS)
        classes.RecurseDeleteKey(GuidText(clsid).c_str());
    root.Detach();
    return S_OK;
}

std::filesystem::path ThisProgramPath() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : path;
}

std::filesystem::path ModulePathOf(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return {};
    std::error_code ec;
    auto path = std::filesystem::canonical(info.dli_fname, ec);
    return ec ? std::filesystem::path(info.dli_fname) : path;
}

}  // namespace jov::com

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID, REFIID riid, LPVOID* ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (IUnknown* own = jov::com::ClassObjects::Instance().Find(rclsid, dwClsContext)) {
        HRESULT hr = own->QueryInterface(riid, ppv);
        own->Release();
        return hr;
    }
    if (dwClsContext & CLSCTX_INPROC_SERVER) {
        HRESULT hr = jov::com::InprocClassObject(rclsid, riid, ppv);
        if (hr != REGDB_E_CLASSNOTREG || !(dwClsContext & CLSCTX_LOCAL_SERVER)) return hr;
    }
    if (dwClsContext & CLSCTX_LOCAL_SERVER) return jov::com::GetLocalClassObject(rclsid, riid, ppv);
    return REGDB_E_CLASSNOTREG;
}

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
    if (!lpszProgID || !lpclsid) return E_INVALIDARG;
    *lpclsid = CLSID_NULL;
    CString id(lpszProgID);
    id.Trim();
    if (id.IsEmpty()) return CO_E_CLASSSTRING;
    CString text = jov::com::DefaultValue(id + L"\\CLSID");
    if (text.IsEmpty()) {
        // A version-independent ProgID that names its current version only.
        const CString current = jov::com::DefaultValue(id + L"\\CurVer");
        if (!current.IsEmpty()) text = jov::com::DefaultValue(current + L"\\CLSID");
    }
    if (text.IsEmpty() || FAILED(CLSIDFromString(text, lpclsid))) return CO_E_CLASSSTRING;
    return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID) {
    if (!lplpszProgID) return E_INVALIDARG;
    *lplpszProgID = nullptr;
    const CString id = jov::com::DefaultValue(jov::com::ClassKey(clsid) + L"\\ProgID");
    if (id.IsEmpty()) return REGDB_E_CLASSNOTREG;
    auto* text = static_cast<LPOLESTR>(CoTaskMemAlloc((id.GetLength() + 1) * sizeof(OLECHAR)));
    if (!text) return E_OUTOFMEMORY;
    std::wmemcpy(text, id.GetString(), id.GetLength() + 1);
    *lplpszProgID = text;
    return S_OK;
}

void CoFreeUnusedLibraries() {
    auto& libraries = jov::com::Loaded();
    std::lock_guard<std::mutex> lock(libraries.mutex);
    for (auto it = libraries.loaded.begin(); it != libraries.loaded.end();) {
        auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(it->second, "DllCanUnloadNow"));
        if (canUnload && canUnload() == S_OK) {
            FreeLibrary(it->second);
            it = libraries.loaded.erase(it);
        } else {
            ++it;
        }
    }
}
