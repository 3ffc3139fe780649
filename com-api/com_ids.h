#pragma once
// The identifiers of jovCom's automation class, its script interface and its library: one
// constant each, shared by the class factory, the registration and the tests.

#include "platform/com/guid.h"
#include "platform/com/ole_types.h"

// The class jovAPI, ProgID "jovCom.jovAPI".
inline constexpr CLSID CLSID_jovAPI = jov::com::GuidLiteral(L"3F6C1A80-7B2D-4E95-A1C4-52D8E0B7F913");
// The dispatch interface IjovCom.
inline constexpr IID IID_IjovCom = jov::com::GuidLiteral(L"3F6C1A81-7B2D-4E95-A1C4-52D8E0B7F913");
// The library "jovCom" 1.0.
inline constexpr GUID LIBID_jovCom = jov::com::GuidLiteral(L"3F6C1A82-7B2D-4E95-A1C4-52D8E0B7F913");

inline constexpr const wchar_t* kComProgId = L"jovCom.jovAPI";
inline constexpr const wchar_t* kComLibraryName = L"jovCom";
inline constexpr const wchar_t* kComInterfaceName = L"IjovCom";
inline constexpr const wchar_t* kComClassDocString = L"jovAPI object";
inline constexpr const wchar_t* kComLibraryVersion = L"1.0";
inline constexpr const wchar_t* kComLibraryLocale = L"409";
