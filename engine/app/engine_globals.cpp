#include "engine/app/engine_globals.h"

#include "platform/win/messages.h"
#include "platform/win/win_types.h"

namespace {

CEngineGlobals* gEngineGlobals = nullptr;

}  // namespace

CEngineGlobals::CEngineGlobals() {
    m_nNorgateMessage = RegisterWindowMessage(kNorgateMessageName);
    m_pInstanceMutex = std::make_unique<CMutex>(FALSE, kEngineInstanceMutexName);
    m_dwMutexError = ::GetLastError();
    gEngineGlobals = this;
}

CEngineGlobals::~CEngineGlobals() {
    if (gEngineGlobals == this) gEngineGlobals = nullptr;
}

CEngineGlobals* GetEngineGlobals() { return gEngineGlobals; }
