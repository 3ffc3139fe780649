#pragma once
// CWinThreadjovClient: a thread with a message queue that holds one engine client. The client
// belongs to this thread: it is connected, used and disconnected here only. It has no event
// target: of the engine's events only the exit announcement matters, and the client itself
// stops calling the engine after it.

#include "common/client/engine_driver.h"
#include "platform/win/win_thread.h"

class CWinThreadjovClient : public CWinThread {
  public:
    CWinThreadjovClient() = default;

    CJOVEngineDriver& GetEngine() { return m_engine; }
    const CJOVEngineDriver& GetEngine() const { return m_engine; }

  protected:
    CJOVEngineDriver m_engine;
};
