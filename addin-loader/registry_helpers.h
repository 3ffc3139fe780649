#pragma once
// The loader's registry work: Office's resiliency lists, the class registration of the COM
// add-in (and the removal of older and in-process RTD registrations), and the reads that the
// diagnostics and the host use.

#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

// Identifiers of the loader's COM classes (one shared constant each).
inline constexpr const wchar_t* kConnectClsid = L"{6F1C2A9E-4B7D-4E25-9A60-2C1B8D3E7F41}";
inline constexpr const wchar_t* kRtd2Clsid = L"{6F1C2A9E-4B7D-4E25-9A60-2C1B8D3E7F42}";
inline constexpr const wchar_t* kTypeLibId = L"{6F1C2A9E-4B7D-4E25-9A60-2C1B8D3E7F40}";
inline constexpr const wchar_t* kAppId = L"{6F1C2A9E-4B7D-4E25-9A60-2C1B8D3E7F43}";
inline constexpr const wchar_t* kOldJovInitClsid = L"{6F1C2A9E-4B7D-4E25-9A60-2C1B8D3E7F30}";
inline constexpr const wchar_t* kOldRtdFunctionsClsid = L"{6F1C2A9E-4B7D-4E25-9A60-2C1B8D3E7F31}";
inline constexpr const wchar_t* kOldRtdTypeLibId = L"{6F1C2A9E-4B7D-4E25-9A60-2C1B8D3E7F32}";
inline constexpr const wchar_t* kExcelAddinsKey = L"Software\\Microsoft\\Office\\Excel\\Addins\\";
inline constexpr const wchar_t* kPublisher = L"Vantrell";

// Office's registry branch of an Excel major version ("Software\Microsoft\Office\16.0").
CString OfficeBranch(int majorVersion);
// Deletes the DisabledItems values that name the RTD servers and lists the bridge and the add-in
// in DoNotDisableAddinList.
void FixOfficeResiliency(int majorVersion);

// DllRegisterServer / DllUnregisterServer of the loader, for the library at `libraryPath`.
HRESULT RegisterLoader(const CString& libraryPath);
HRESULT UnregisterLoader();
// DllInstall's "user" switch: every later registration writes the current user's classes.
void SetPerUserRegistration(bool perUser);
bool IsPerUserRegistration();
