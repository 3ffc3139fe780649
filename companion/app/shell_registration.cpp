#include "companion/app/shell_registration.h"

#include <initializer_list>
#include <utility>

#include "companion/app/frame_resources.h"
#include "platform/win/file_system.h"
#include "platform/win/registry.h"
#include "platform/win/registry_key.h"

namespace {

using jov::companion::kDocumentTypeId;
using jov::companion::kDocumentTypeName;
using jov::companion::kFileExtension;

CString Quoted(const std::filesystem::path& program) {
    return L"\"" + CString(jov::WidePath(program)) + L"\"";
}

bool SetDefaultValue(const CString& keyName, const CString& value) {
    CRegKey key;
    if (key.Create(HKEY_CLASSES_ROOT, keyName) != ERROR_SUCCESS) return false;
    return key.SetStringValue(nullptr, value) == ERROR_SUCCESS;
}

bool RemoveKey(const wchar_t* keyName) {
    CRegKey root;
    if (root.Open(HKEY_CLASSES_ROOT, L"", KEY_ALL_ACCESS) != ERROR_SUCCESS) return false;
    const LONG result = root.RecurseDeleteKey(keyName);
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

}  // namespace

CString CompanionOpenCommand(const std::filesystem::path& program) { return Quoted(program) + L" \"%1\""; }

CString CompanionPrintCommand(const std::filesystem::path& program) {
    return Quoted(program) + L" /p \"%1\"";
}

CString CompanionPrintToCommand(const std::filesystem::path& program) {
    return Quoted(program) + L" /pt \"%1\" \"%2\" \"%3\" \"%4\"";
}

CString CompanionDefaultIcon(const std::filesystem::path& program) { return Quoted(program) + L",0"; }

bool RegisterCompanionFileType(const std::filesystem::path& program) {
    if (program.empty() || jov::WidePath(program).find(L'"') != std::wstring::npos) return false;
    const CString type = kDocumentTypeId;
    const std::initializer_list<std::pair<CString, CString>> values = {
        {kFileExtension, type},
        {type, kDocumentTypeName},
        {type + L"\\DefaultIcon", CompanionDefaultIcon(program)},
        {type + L"\\shell\\open\\command", CompanionOpenCommand(program)},
        {type + L"\\shell\\print\\command", CompanionPrintCommand(program)},
        {type + L"\\shell\\printto\\command", CompanionPrintToCommand(program)},
    };
    bool written = true;
    for (const auto& [key, value] : values) written = SetDefaultValue(key, value) && written;
    return written;
}

bool UnregisterCompanionFileType() {
    const bool extension = RemoveKey(kFileExtension);
    return RemoveKey(kDocumentTypeId) && extension;
}
