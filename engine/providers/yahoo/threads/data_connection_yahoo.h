#pragma once
// CDataConnectionYahoo2017Historical: Yahoo's history of one symbol from the chart interface
// of the query host (setting 907), in one request for the planned range.

#include "engine/historic/thread/data_connection.h"

class CDataConnectionYahoo2017Historical : public CDataConnection {
  public:
    explicit CDataConnectionYahoo2017Historical(CMsgThreadBase* owner);
    bool RetrieveHistory() override;

    // The two texts the message thread hands to every Yahoo connection.
    CString extraText1;
    CString extraText2;
};
