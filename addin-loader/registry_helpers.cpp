#include "addin-loader/registry_helpers.h"

#include <string>
#include <vector>

#include "platform/com/hresults.h"
#include "platform/win/registry.h"
#include "platform/win/text_convert.h"

namespace {

bool g_perUser = false;

// The root that class registrations go to.
HKEY ClassesRoot() { return HKEY_CLASSES_ROOT; }

LONG WriteText(HKEY root, const CString& key, const wchar_t* name, const CString& value) {
    HKEY handle = nullptr;
    LONG result = RegCreateKeyEx(root, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                 &handle, nullptr);
    if (result != ERROR_SUCCESS) return result;
    result = RegSetValueEx(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                           static_cast<DWORD>((value.GetLength() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    return result;
}

LONG WriteDword(HKEY root, const CString& key, const wchar_t* name, DWORD value) {
    HKEY handle = nullptr;
    LONG result = RegCreateKeyEx(root, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                 &handle, nullptr);
    if (result != ERROR_SUCCESS) return result;
    result = RegSetValueEx(handle, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(handle);
    return result;
}

// Deleting a key that is not there is no failure.
void DeleteTree(HKEY root, const CString& key) { RegDeleteTree(root, key); }

}  // namespace

CString OfficeBranch(int major) {
    CString branch = L"Software\\Microsoft\\Office\\";
    switch (major) {
        case 9:
            return branch + L"9.0";
        case 10:
            return branch + L"10.0";
        case 11:
            return branch + L"11.0";
        case 12:
            return branch + L"12.0";
        case 14:
            return branch + L"14.0";
        case 15:
            return branch + L"15.0";
        case 16:
            return branch + L"16.0";
        default:
            return branch;
    }
}

void FixOfficeResiliency(int major) {
    const CString branch = OfficeBranch(major);
    HKEY disabled = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, branch + L"\\Excel\\Resiliency\\DisabledItems", 0, KEY_ALL_ACCESS,
                     &disabled) == ERROR_SUCCESS) {
        std::vector<std::wstring> doomed;
        for (DWORD index = 0;; ++index) {
            wchar_t name[REG_MAX_VALUE_NAME + 1];
            DWORD nameSize = REG_MAX_VALUE_NAME + 1;
            DWORD type = 0;
            std::vector<BYTE> data(4096);
            DWORD size = static_cast<DWORD>(data.size());
            const LONG result =
                RegEnumValue(disabled, index, name, &nameSize, nullptr, &type, data.data(), &size);
            if (result == ERROR_NO_MORE_ITEMS) break;
            if (result != ERROR_SUCCESS || type != REG_BINARY || size <= 12) continue;
            // From byte 12 on the value holds the item's name as UTF-16.
            std::u16string text;
            for (DWORD at = 12; at + 1 < size; at += 2) {
                const char16_t c = static_cast<char16_t>(data[at] | (data[at + 1] << 8));
                if (!c) break;
                text.push_back(c);
            }
            std::string narrow = jov::Utf8FromWide(jov::WideFromUtf16(text));
            for (char& c : narrow) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (narrow == "jov2init.rtd2" || narrow == "jov2bridge.bridge") doomed.emplace_back(name);
        }
        for (const std::wstring& name : doomed) RegDeleteValue(disabled, name.c_str());
        RegCloseKey(disabled);
    }
    const CString keep = branch + L"\\Excel\\Resiliency\\DoNotDisableAddinList";
    WriteDword(HKEY_CURRENT_USER, keep, L"jov2bridge.bridge", 1);
    WriteDword(HKEY_CURRENT_USER, keep, L"jov2init.Connect", 1);
}

void SetPerUserRegistration(bool perUser) { g_perUser = perUser; }

bool IsPerUserRegistration() { return g_perUser; }

HRESULT RegisterLoader(const CString& libraryPath) {
    const HKEY classes = ClassesRoot();
    // An older add-in and its RTD server.
    DeleteTree(classes, CString(L"CLSID\\") + kOldJovInitClsid);
    DeleteTree(classes, L"JOV.Init");
    DeleteTree(classes, L"JOV.Init.1");
    DeleteTree(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Office\\Excel\\Addins\\JOV.Init.1");
    DeleteTree(classes, L"jovinit.RTDFunctions");
    DeleteTree(classes, CString(L"CLSID\\") + kOldRtdFunctionsClsid);
    DeleteTree(classes, CString(L"TypeLib\\") + kOldRtdTypeLibId);
    // The in-process RTD server is not registered: the bridge serves every formula.
    DeleteTree(classes, CString(L"CLSID\\") + kRtd2Clsid);
    DeleteTree(classes, L"jov2init.RTD2");
    DeleteTree(classes, L"jov2init.RTD2.1");
    DeleteTree(classes, CString(L"TypeLib\\") + kTypeLibId);

    // The add-in class.
    const CString clsidKey = CString(L"CLSID\\") + kConnectClsid;
    LONG failure = ERROR_SUCCESS;
    auto check = [&](LONG result) {
        if (failure == ERROR_SUCCESS && result != ERROR_SUCCESS) failure = result;
    };
    check(WriteText(classes, L"jov2init.Connect.1", nullptr, L"Connect Class"));
    check(WriteText(classes, L"jov2init.Connect.1\\CLSID", nullptr, kConnectClsid));
    check(WriteText(classes, L"jov2init.Connect", nullptr, L"Connect Class"));
    check(WriteText(classes, L"jov2init.Connect\\CLSID", nullptr, kConnectClsid));
    check(WriteText(classes, L"jov2init.Connect\\CurVer", nullptr, L"jov2init.Connect.1"));
    DeleteTree(classes, clsidKey);
    check(WriteText(classes, clsidKey, nullptr, L"Connect Class"));
    check(WriteText(classes, clsidKey + L"\\ProgID", nullptr, L"jov2init.Connect.1"));
    check(WriteText(classes, clsidKey + L"\\VersionIndependentProgID", nullptr, L"jov2init.Connect"));
    check(WriteText(classes, clsidKey + L"\\Programmable", nullptr, L""));
    check(WriteText(classes, clsidKey + L"\\InprocServer32", nullptr, libraryPath));
    check(WriteText(classes, clsidKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"));
    check(WriteText(classes, clsidKey + L"\\TypeLib", nullptr, kTypeLibId));
    check(WriteText(classes, clsidKey + L"\\Version", nullptr, L"1.0"));
    check(WriteText(classes, CString(L"TypeLib\\") + kTypeLibId + L"\\1.0", nullptr, L"jov2initLib"));
    check(WriteText(classes, CString(L"TypeLib\\") + kTypeLibId + L"\\1.0\\0\\win64", nullptr, libraryPath));
    check(WriteText(classes, CString(L"AppID\\") + kAppId, nullptr, L"jov2init"));
    const CString addin = CString(kExcelAddinsKey) + L"jov2init.Connect";
    check(WriteText(HKEY_CURRENT_USER, addin, L"Description", L"jov Add-in"));
    check(WriteText(HKEY_CURRENT_USER, addin, L"Publisher", kPublisher));
    check(WriteText(HKEY_CURRENT_USER, addin, L"FriendlyName", L"jov Loader"));
    check(WriteDword(HKEY_CURRENT_USER, addin, L"LoadBehavior", 3));
    return failure == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(failure);
}

HRESULT UnregisterLoader() {
    const HKEY classes = ClassesRoot();
    DeleteTree(classes, CString(L"CLSID\\") + kConnectClsid);
    DeleteTree(classes, L"jov2init.Connect");
    DeleteTree(classes, L"jov2init.Connect.1");
    DeleteTree(classes, CString(L"TypeLib\\") + kTypeLibId);
    DeleteTree(classes, CString(L"AppID\\") + kAppId);
    DeleteTree(HKEY_CURRENT_USER, CString(kExcelAddinsKey) + L"jov2init.Connect");
    return S_OK;
}
