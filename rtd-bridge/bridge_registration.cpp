#include "rtd-bridge/bridge_registration.h"

#include <string>

#include "platform/com/guid.h"
#include "platform/win/registry.h"
#include "platform/win/text_convert.h"
#include "rtd-bridge/bridge_ids.h"

namespace {

CString GuidText(REFGUID guid) {
    wchar_t buffer[40] = {};
    StringFromGUID2(guid, buffer, 40);
    return CString(buffer);
}

bool SetNarrowValue(HKEY key, const char* name, const CString& text) {
    const std::string narrow = jov::Utf8FromWide(text.str());
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(narrow.c_str()),
                          static_cast<DWORD>(narrow.size() + 1)) == ERROR_SUCCESS;
}

// A program registers as a local server, a library as an in-process one. Programs here carry no
// "exe" extension; a library's file name ends in ".so".
bool IsProgram(const CString& path) {
    CString name = path.Mid(path.ReverseFind(L'/') + 1);
    name.MakeLower();
    const int length = name.GetLength();
    if (length >= 3 && name.Right(3) == L"exe") return true;
    return !(length >= 3 && name.Right(3) == L".so") && name.Find(L".so.") < 0;
}

}  // namespace

int SetKeyDefault(const CString& key, const CString& subKey, const wchar_t* text) {
    const CString path = subKey.IsEmpty() ? key : key + L"\\" + subKey;
    HKEY handle = nullptr;
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, path.GetString(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_ALL_ACCESS, nullptr, &handle, nullptr) != ERROR_SUCCESS)
        return 0;
    if (text) SetNarrowValue(handle, nullptr, text);
    RegCloseKey(handle);
    return 1;
}

int RegisterServer(const CString& modulePath, const wchar_t* friendlyName,
                   const wchar_t* versionIndependentProgId, const wchar_t* progId) {
    const CString classKey = L"CLSID\\" + GuidText(CLSID_jov2Bridge);
    const CString library = GuidText(LIBID_jov2Bridge);
    SetKeyDefault(classKey, L"", friendlyName);
    if (IsProgram(modulePath)) {
        SetKeyDefault(classKey, L"LocalServer32", modulePath.GetString());
    } else if (SetKeyDefault(classKey, L"InProcServer32", modulePath.GetString())) {
        HKEY handle = nullptr;
        if (RegOpenKeyEx(HKEY_CLASSES_ROOT, (classKey + L"\\InProcServer32").GetString(), 0, KEY_ALL_ACCESS,
                         &handle) == ERROR_SUCCESS) {
            SetNarrowValue(handle, "ThreadingModel", L"Both");
            RegCloseKey(handle);
        }
    }
    SetKeyDefault(classKey, L"ProgID", progId);
    SetKeyDefault(classKey, L"VersionIndependentProgID", versionIndependentProgId);
    SetKeyDefault(classKey, L"TypeLib", library.GetString());
    SetKeyDefault(versionIndependentProgId, L"", friendlyName);
    SetKeyDefault(versionIndependentProgId, L"CLSID", GuidText(CLSID_jov2Bridge).GetString());
    SetKeyDefault(versionIndependentProgId, L"CurVer", progId);
    SetKeyDefault(progId, L"", friendlyName);
    SetKeyDefault(progId, L"CLSID", GuidText(CLSID_jov2Bridge).GetString());
    const CString typeLibKey = L"TypeLib\\" + library;
    SetKeyDefault(typeLibKey, L"", nullptr);
    SetKeyDefault(typeLibKey, L"1.0", friendlyName);
    SetKeyDefault(typeLibKey, L"1.0\\0", nullptr);
    SetKeyDefault(typeLibKey, L"1.0\\0\\win32", modulePath.GetString());
    return 0;
}

void UnregisterServer() {
    const CString keys[] = {L"CLSID\\" + GuidText(CLSID_jov2Bridge), kBridgeVersionIndependentProgId,
                            kBridgeProgId, L"TypeLib\\" + GuidText(LIBID_jov2Bridge)};
    for (const CString& key : keys) RegDeleteTree(HKEY_CLASSES_ROOT, key.GetString());
    for (const CString& key : keys) RegDeleteKey(HKEY_CLASSES_ROOT, key.GetString());
}
