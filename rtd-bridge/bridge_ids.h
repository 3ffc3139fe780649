#pragma once
// The bridge's identifiers, one constant each, shared by its registration, its class object and
// every program that names the bridge.

#include "platform/com/guid.h"

inline constexpr CLSID CLSID_jov2Bridge = jov::com::GuidLiteral(L"5B2E7C14-93A1-4F6D-8C25-1E7A0D4B9F63");
inline constexpr GUID LIBID_jov2Bridge = jov::com::GuidLiteral(L"5B2E7C15-93A1-4F6D-8C25-1E7A0D4B9F63");

inline constexpr const wchar_t* kBridgeFriendlyName = L"jov2Bridge.Bridge";
inline constexpr const wchar_t* kBridgeVersionIndependentProgId = L"jov2Bridge.Bridge";
inline constexpr const wchar_t* kBridgeProgId = L"jov2Bridge.Bridge.1";

// The thread message by which the data thread asks the application thread to call UpdateNotify:
// a plain number, not one of the WM_USER range.
inline constexpr unsigned kBridgeUpdateMessage = 111;

// The thread message by which a worker that has new values ready wakes the data thread, so that
// Excel hears of them without waiting for the data thread's next tick.
inline constexpr unsigned kBridgeWakeMessage = 112;

// The thread message by which a topic just connected wakes its worker, so that the engine is
// asked at once rather than at the worker's next tick.
inline constexpr unsigned kBridgeWorkerWakeMessage = 114;

// The thread message by which the application thread hears that its last server object went
// (its client released it or is gone): the bridge then ends.
inline constexpr unsigned kBridgeLastObjectGoneMessage = 113;
