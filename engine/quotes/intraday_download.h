#pragma once
// A finished intraday download (bars or ticks fetched on the user's request) and its two
// outputs: a CSV file and the rows of the intraday-downloads window's grid.

#include <vector>

#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

struct CIntradayDownloadRow {
    double dateTime = 0;  // OLE date
    // Bars.
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    double volume = 0;        // both kinds
    double periodVolume = 0;  // bars; the same value as a tick's size
    // Ticks.
    double price = 0;
    double size = 0;
    double bid = 0;
    double ask = 0;
    LONG tickId = 0;
};

struct CIntradayDownload {
    CString symbol;
    std::vector<CIntradayDownloadRow> rows;
    CString outputPrefix;  // a folder ending in a separator
    bool complete = false;
    // Rows run from the first to the last when set, from the last back to the first when clear.
    bool forward = true;
    DWORD interval = 0;  // bar length; 0 for ticks
    bool intervalInMinutes = false;
};

// The CSV file's path: the prefix, the trimmed symbol with ":" as "_" and "/" (and "\", so that
// a symbol never names another folder) as "-", then ".csv".
CString DownloadCsvPath(const CIntradayDownload& download);

// Writes the CSV file of a complete download (an existing file is replaced). A file that cannot
// be created is reported in a message box; false then, and nothing is written.
bool ExportDownloadCsv(const CIntradayDownload& download);

// Calls fn for every row in the download's order.
template <class Fn>
void ForEachDownloadRow(const CIntradayDownload& download, Fn fn) {
    if (download.forward) {
        for (const CIntradayDownloadRow& row : download.rows) fn(row);
    } else {
        for (auto it = download.rows.rbegin(); it != download.rows.rend(); ++it) fn(*it);
    }
}

// Appends one grid row per download row: items 0 and 1 the date-time (the grid's columns show
// its date and its time), then open, high, low, close, volume and period volume for bars, or
// price, size, volume, bid, ask and tick id for ticks. Grid: GetColumnCount(), CreateRow(n),
// AddRow(row); a row's GetItem(i)->SetValue(double).
template <class Grid>
void FillDownloadGrid(const CIntradayDownload& download, Grid& grid) {
    const bool bars = download.interval != 0;
    ForEachDownloadRow(download, [&](const CIntradayDownloadRow& row) {
        auto* gridRow = grid.CreateRow(grid.GetColumnCount());
        const double values[8] = {row.dateTime,
                                  row.dateTime,
                                  bars ? row.open : row.price,
                                  bars ? row.high : row.size,
                                  bars ? row.low : row.volume,
                                  bars ? row.close : row.bid,
                                  bars ? row.volume : row.ask,
                                  bars ? row.periodVolume : static_cast<double>(row.tickId)};
        for (int i = 0; i < 8; ++i) gridRow->GetItem(i)->SetValue(values[i]);
        grid.AddRow(gridRow);
    });
}
