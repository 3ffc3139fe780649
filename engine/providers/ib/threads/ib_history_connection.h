#pragma once
// CIBHistoryConnection: the workstation connection of a message thread of the IB history pool
// (source 1004). The thread drives it on itself; while the pool stops, the pool's owner asks it
// from its own thread whether it is connected and cuts it off, so every call holds one lock.

#include <memory>
#include <mutex>

#include "engine/historic/thread/ib_history_client.h"
#include "engine/providers/ib/threads/ib_wrapper.h"

class CIBHistoryConnection : public IIBHistoryClient {
  public:
    explicit CIBHistoryConnection(CMsgThreadBase& thread);

    bool IsConnected() const override;
    void Connect() override;
    void RequestHistory() override;
    void ProcessMessages() override;
    CString GetConnectionTime() const override;
    // Also ends the job it waits for, as failed: nothing more arrives for it.
    void Disconnect() override;

  private:
    // A job that cannot reach the workstation ends at once as not connected.
    void EndJobWithoutConnection();

    CMsgThreadBase& thread_;
    mutable std::mutex lock_;
    CIBWrapper wrapper_;
};

// Makes every message thread of the IB history pool hold a workstation connection.
void InstallIBHistoryConnections();
