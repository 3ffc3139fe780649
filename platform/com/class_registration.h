#pragma once
// Class registration in the registry, as servers write it (DllRegisterServer, the /RegServer
// switch) and COM reads it, under HKEY_CURRENT_USER\Software\Classes (HKEY_CLASSES_ROOT):
//   CLSID\{clsid}                            default: the friendly name
//   CLSID\{clsid}\LocalServer32              default: the program (local server)
//   CLSID\{clsid}\InprocServer32             default: the library, ThreadingModel (in-process)
//   CLSID\{clsid}\ProgID                     default: the ProgID
//   CLSID\{clsid}\VersionIndependentProgID   default: the version-independent ProgID
//   <ProgID>                                 default: the friendly name; CLSID: {clsid}
//   <VersionIndependentProgID>               default: the friendly name; CLSID: {clsid}; CurVer: the ProgID

#include <filesystem>
#include <string>
#include <vector>

#include "platform/com/export.h"
#include "platform/com/guid.h"
#include "platform/com/hresults.h"

namespace jov::com {

struct JOV_COM_API ClassRegistration {
    CLSID clsid{};
    std::wstring friendlyName;
    std::wstring progId;                    // may be empty
    std::wstring versionIndependentProgId;  // may be empty
    std::filesystem::path server;           // the program, or the library when inProcess
    bool inProcess = false;
    std::wstring threadingModel = L"Apartment";  // in-process only
};

// Writes the keys (replacing an older registration of the class). SELFREG_E_CLASS when a
// key cannot be written.
JOV_COM_API HRESULT RegisterClassServer(const ClassRegistration& registration);
// Removes the class's key and those of its ProgIDs that name this class; S_OK also when
// nothing was registered.
JOV_COM_API HRESULT UnregisterClassServer(REFCLSID clsid);

// The running program's full path.
JOV_COM_API std::filesystem::path ThisProgramPath();
// The file (library or program) that holds the given address: what a library registers.
JOV_COM_API std::filesystem::path ModulePathOf(const void* address);

}  // namespace jov::com
