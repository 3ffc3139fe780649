#pragma once
// CDataConnectionPDU1: the historical connection of the Norgate sources (1015-1024, 1033-1036)
// when history is asked of the bridge synchronously on a message thread. The source selects
// the Norgate database whose symbol table finds the asset; a leading "~", "]" or "}" on the
// symbol picks the adjustment. A symbol the table does not know, a source without a table and
// a refusing bridge all leave an empty set marked as an invalid symbol.

#include "engine/historic/thread/data_connection.h"

class CDataConnectionPDU1 : public CDataConnection {
  public:
    explicit CDataConnectionPDU1(CMsgThreadBase* owner) : CDataConnection(owner) {}

    // Always true: the bar set left in the retrieval carries the outcome.
    bool RetrieveHistory() override;
};
