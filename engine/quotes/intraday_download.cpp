#include "engine/quotes/intraday_download.h"

#include "engine/core/number_helpers.h"
#include "platform/com/ole_date_time.h"
#include "platform/win/message_box.h"
#include "platform/win/stdio_file.h"

namespace {

CString FormatDate(double dateTime, DWORD part) { return COleDateTime(dateTime).Format(part); }

void ReportOpenFailure(const CString& path, const CFileException& error) {
    CString text = CString(L"JOV: ") + path;
    text += error.m_cause == CFileException::sharingViolation ? L"  Already in Use, Cannot Open"
                                                              : L"  An OS File Error Occured, Cannot Open";
    MessageBox(nullptr, text, L"JOV", MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
}

}  // namespace

CString DownloadCsvPath(const CIntradayDownload& download) {
    CString name = download.symbol;
    name.Trim();
    name.Replace(L':', L'_');
    name.Replace(L'/', L'-');
    name.Replace(L'\\', L'-');
    return download.outputPrefix + name + L".csv";
}

bool ExportDownloadCsv(const CIntradayDownload& download) {
    if (!download.complete) return false;
    const CString path = DownloadCsvPath(download);
    CStdioFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText, &error)) {
        ReportOpenFailure(path, error);
        return false;
    }
    const bool bars = download.interval != 0;
    bool written = file.WriteString(bars ? L"Date, Time, Open, High, Low, Close, Volume\n"
                                         : L"Date, Time, Price, Size, Volume, Bid, Ask, Tick ID\n") != FALSE;
    ForEachDownloadRow(download, [&](const CIntradayDownloadRow& row) {
        CString line =
            FormatDate(row.dateTime, VAR_DATEVALUEONLY) + L", " + FormatDate(row.dateTime, VAR_TIMEVALUEONLY);
        auto add = [&line](double value) {
            line += L", ";
            line += FormatNumberTrimmed(value);
        };
        if (bars) {
            for (double value : {row.open, row.high, row.low, row.close, row.volume}) add(value);
        } else {
            for (double value : {row.price, row.size, row.volume, row.bid, row.ask}) add(value);
            add(static_cast<double>(row.tickId));
        }
        line += L"\n";
        written = file.WriteString(line) && written;
    });
    written = file.Flush() && written;
    file.Close();
    return written;
}
