#pragma once
// CDataConnectionPolygonHistoric: the web-history source (1006). It downloads a finance web
// site's CSV history page by page: each page covers a window before the planned end (200 days
// of daily, 700 of weekly, 5000 of monthly bars) until a page adds a single bar. Captcha and
// error pages stop or invalidate the retrieval.

#include "engine/historic/thread/data_connection.h"

class CDataConnectionPolygonHistoric : public CDataConnection {
  public:
    static constexpr int kRequestLimit = 90;

    explicit CDataConnectionPolygonHistoric(CMsgThreadBase* owner);
    bool RetrieveHistory() override;

    // The days a page of the kind covers at most.
    static int WindowDays(wchar_t period);
    // "Jan 02, 2020".
    static CString FormatPathDate(std::int32_t day);

  private:
    // Marks the symbol unknown; true (a regular end).
    bool NotFound();
};
