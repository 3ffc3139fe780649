#pragma once
// The program's version, as the engine reports it to users and to the maker's services.

inline constexpr const wchar_t* kEngineVersionNumber = L"26.1.1";
inline constexpr const wchar_t* kEngineVersionTag = L"JOV2_26.1.1(64)";
