#include "com-api/com_registration.h"

#include "com-api/com_ids.h"
#include "platform/win/file_system.h"
#include "platform/win/registry_key.h"

namespace jov::script {

namespace {

CString GuidText(REFGUID guid) {
    wchar_t buffer[40] = {};
    StringFromGUID2(guid, buffer, 40);
    return CString(buffer);
}

CString LibraryKey() { return L"TypeLib\\" + GuidText(LIBID_jovCom); }
CString InterfaceKey() { return L"Interface\\" + GuidText(IID_IjovCom); }

bool SetValue(const CString& key, LPCWSTR name, const CString& value) {
    CRegKey handle;
    return handle.Create(HKEY_CLASSES_ROOT, key.GetString()) == ERROR_SUCCESS &&
           handle.SetStringValue(name, value.GetString()) == ERROR_SUCCESS;
}

}  // namespace

bool RegisterTypeLibrary(const std::filesystem::path& program) {
    const CString version = LibraryKey() + L"\\" + kComLibraryVersion;
    const CString library = GuidText(LIBID_jovCom);
    bool ok = SetValue(version, nullptr, kComLibraryName);
    ok = SetValue(version + L"\\" + kComLibraryLocale + L"\\linux64", nullptr,
                  jov::WidePath(program).c_str()) &&
         ok;
    ok = SetValue(version + L"\\FLAGS", nullptr, L"0") && ok;
    ok = SetValue(version + L"\\HELPDIR", nullptr, jov::WidePath(program.parent_path()).c_str()) && ok;
    ok = SetValue(InterfaceKey(), nullptr, kComInterfaceName) && ok;
    ok = SetValue(InterfaceKey() + L"\\TypeLib", nullptr, library) && ok;
    ok = SetValue(InterfaceKey() + L"\\TypeLib", L"Version", kComLibraryVersion) && ok;
    ok = SetValue(L"CLSID\\" + GuidText(CLSID_jovAPI) + L"\\TypeLib", nullptr, library) && ok;
    return ok;
}

void UnregisterTypeLibrary() {
    CRegKey root(HKEY_CLASSES_ROOT);
    root.RecurseDeleteKey(LibraryKey().GetString());
    root.RecurseDeleteKey(InterfaceKey().GetString());
    root.Detach();
}

}  // namespace jov::script
