#pragma once
// CMedTechAnalytics: one fetch of a ProfitScore data stream, a dated series of single values,
// turned into the bars of the PROFITSCORE historical source (1030): each point becomes a bar
// whose open, high, low and close are the point's value. The stream's own description travels
// with the bar set.
//
// The caller sets the header lines (the key travels only in the Authorization header), opens the
// request on the API host, calls RequestStream once and takes the bar set over.

#include <cstdint>
#include <memory>

#include "engine/model/bars/historic_bar_set.h"
#include "engine/net/curl_single.h"

class CJsonItem;

class CMedTechAnalytics : public CjovCurlSingle {
  public:
    static constexpr int kSourceId = 1030;
    // 2 January 1970: no stream is asked for from an earlier day.
    static constexpr std::int32_t kEarliestDay = 25570;

    ~CMedTechAnalytics() override;

    // Sets the JSON and key header lines (only these are sent) and opens on the API base.
    bool Open(const CString& baseUrl, const CString& apiKey);

    // Makes the bar set, asks for the stream of the symbol (a stream id when it holds digits
    // only, else a stream name) since the first day and reads the answer. True when the caller
    // may take the bar set; false when the request could not be sent or its answer not read.
    bool RequestStream(int periodKind, const CString& symbol, std::int32_t firstDay, std::int32_t lastDay);

    // The request path of a symbol, kind and since day.
    static CString BuildStreamPath(int periodKind, const CString& symbol, std::int32_t sinceDay);

    std::unique_ptr<CHistoricBarSet> barSet;

    // Reads the completed answer of a stream request into the bar set and the stream's details
    // (the caller makes the bar set); false when the connection failed or nothing could be read.
    bool ProcessStreamResponse(int periodKind);

  private:
    void ReadTabStreams(CJsonItem& metadata);
    void ReadTabStream(CJsonItem& entry);
    void ReadStreamList(CJsonItem& data, int periodKind);
    void ReadStreamMetadata(CJsonItem& metadata);
    void ReadStreamPoints(CJsonItem& points, int periodKind);
    // Whether a bar of that day is final: days before today, and today from 16:30 New York time.
    static bool IsDayFinal(std::int32_t day);

    std::unique_ptr<CProfitScoreStreamInfo> streamInfo_;
};
