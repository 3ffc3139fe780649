#pragma once
// CWebServiceConnection: the frame of the historical connections that ask a web service for a
// symbol's whole missing range in one request. Each member names the sources its bar sets
// carry and makes the request; the frame plans the range, places an empty set when nothing is
// missing, marks a failed request "NO CONNECT" and a retrieval that got nowhere as an invalid
// symbol.

#include <cstdint>

#include "engine/historic/thread/data_connection.h"

class CWebServiceConnection : public CDataConnection {
  public:
    // The source ids of the bar sets: when nothing is missing, after a failed request, and
    // when the retrieval ended without any set.
    struct BarSetSources {
        std::int32_t empty;
        std::int32_t failure;
        std::int32_t closing;
    };

    bool RetrieveHistory() override;

  protected:
    // noticeOnFailure: whether a failed request tells the owner's window (WM_USER+4 with 3).
    CWebServiceConnection(CMsgThreadBase* owner, BarSetSources sources, bool noticeOnFailure);

    // Asks the service for the days from first to last; on success the member has placed its
    // bar set in the retrieval. False when the request failed.
    virtual bool RequestRange(std::int32_t first, std::int32_t last) = 0;

  private:
    // The planned request and what follows from it; true at a regular end.
    bool RetrievePlanned();

    BarSetSources sources_;
    bool noticeOnFailure_;
};
