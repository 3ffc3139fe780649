#pragma once
// CStockwatchHistoricSimple: the download of one Stockwatch market-day file (the daily bar of
// every symbol of one exchange) and its saving below the Stockwatch data folder. The login id
// and password travel only percent-encoded in the request's query, never in a log line.

#include <cstdint>

#include "engine/net/curl_single.h"
#include "platform/win/hwnd.h"
#include "platform/win/win_types.h"

class CStockwatchHistoricSimple : public CjovCurlSingle {
  public:
    // Replies shorter than this are status texts, not data.
    static constexpr int kShortestData = 70;

    // Opens the request on the Stockwatch host setting with the provider's header lines.
    bool Open();
    // Downloads the exchange's file of the day; false when the transfer failed.
    bool RequestMarketDay(std::int32_t day);
    // Judges the reply and writes it as the file of that name in the exchange's folder: true
    // when the file was written (the saved path names it). A refusal (the daily limit or a web
    // page in place of data) sets the daily-limit switch (106) and writes nothing; an HTTP error
    // status is told and writes nothing, so that the day is asked for again.
    bool SaveReply(const CString& fileName);

    CString loginId;
    CString password;
    CString exchangeCode;
    CString fileName;
    std::int32_t sourceId = 0;
    CString savedPath;
    // Told of refusals and data received (WM_USER+4 with 3 or 2).
    HWND notifyWindow = nullptr;

  private:
    void Log(const CString& text) const;
    void Notify(LPARAM code) const;
};
