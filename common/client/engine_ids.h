#pragma once
// The identifiers of the engine's automation class and interfaces, one constant each, shared by
// the engine and every client program.

#include "platform/com/guid.h"
#include "platform/com/ole_types.h"

// The engine document, ProgID "jovEng1.Document".
inline constexpr CLSID CLSID_jovEng1Document = jov::com::GuidLiteral(L"8D3B6A5E-2F41-4C7A-9E1D-6B0F52C4A7E3");
inline constexpr IID IID_IjovEng1 = jov::com::GuidLiteral(L"8D3B6A5F-2F41-4C7A-9E1D-6B0F52C4A7E3");
inline constexpr IID IID_IJOVEventNotifySink = jov::com::GuidLiteral(L"8D3B6A60-2F41-4C7A-9E1D-6B0F52C4A7E3");
inline constexpr const wchar_t* kEngineProgId = L"jovEng1.Document";
// The engine program's file name, beside its clients in one folder.
inline constexpr const char* kEngineProgramName = "jovEng1";

// Dispatch ids of IjovEng1 and of the event interface.
inline constexpr DISPID DISPID_GetMiscInfo = 2;
inline constexpr DISPID DISPID_Shutdown = 3;
inline constexpr DISPID DISPID_GetGroupInfo = 4;
inline constexpr DISPID DISPID_GetGroupInfo2 = 5;
inline constexpr DISPID DISPID_PassJOVMessage = 6;
inline constexpr DISPID DISPID_FireEventOne = 1;

// PassJOVMessage code of a setting that another program changed in the registry (the value
// passed: the setting's id; the text: who changed it). The answer in the value: the engine took
// the change at once, or takes it at its next start; 0 for an id that is no stored setting.
inline constexpr LONG kSettingChangedMessage = 2060;
inline constexpr int kSettingTaken = 1;
inline constexpr int kSettingAtNextStart = 2;

// The event text that tells clients the engine is going away, with its code.
inline constexpr const wchar_t* kEngineExitEvent = L"joveng exit";
inline constexpr short kEngineExitEventCode = 99;
// The event that tells clients that history answers they wait for changed (bars stored,
// indicators computed): they may ask now rather than at their next poll.
inline constexpr const wchar_t* kHistoryReadyEvent = L"history ready";
inline constexpr short kHistoryReadyEventCode = 1;

// The text a cell shows when no engine answers: none runs, it died, or it does not respond.
inline constexpr const wchar_t* kEngineNotRunningText = L"#ENGINE_NOT_RUNNING";
