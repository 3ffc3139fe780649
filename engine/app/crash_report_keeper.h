#pragma once
// CCrashReportKeeper: keeps the status part of a crash report ready before any crash. A fatal
// signal's handler may only write what is already there, so the keeper fills the status snapshot
// every few seconds and hands its texts to the crash handler as the report's sections: one with
// the time of the fill, one per symbol list, request list and status log that holds anything.
// A log's text is converted again only when the log changed since.

#include <array>
#include <mutex>
#include <string>

#include "engine/app/crash_status_snapshot.h"

class CGlobalDoc;
class CGuiThread;

class CCrashReportKeeper {
  public:
    // The GUI thread's passes come once a second.
    static constexpr int kPassesPerRefresh = 5;
    // The report's sections: the fill's time, then the symbol lists, the request lists and the logs.
    static constexpr int kTimeSection = 0;
    static constexpr int kFirstSymbolListSection = 1;
    static constexpr int kFirstRequestListSection =
        kFirstSymbolListSection + CCrashStatusSnapshot::kQuoteSetCount;
    static constexpr int kFirstLogSection =
        kFirstRequestListSection + CCrashStatusSnapshot::kHistoricalsCount;
    static constexpr int kSectionCount = kFirstLogSection + CCrashStatusSnapshot::kLogCount;

    explicit CCrashReportKeeper(CCrashStatusSnapshot& snapshot) : snapshot_(snapshot) {}
    ~CCrashReportKeeper();
    CCrashReportKeeper(const CCrashReportKeeper&) = delete;
    CCrashReportKeeper& operator=(const CCrashReportKeeper&) = delete;

    // One pass of the GUI thread: the first pass and every kPassesPerRefresh-th refresh.
    void OnPass(CGlobalDoc* doc, const CGuiThread* guiThread);
    // Fills the snapshot and hands its texts to the report. Any thread: one refresh at a time.
    void Refresh(CGlobalDoc* doc, const CGuiThread* guiThread);

    // "== title ==" and the text on lines of their own, line ends as "\n", in UTF-8; empty for an
    // empty text.
    static std::string SectionText(const CString& title, const CString& text);

  private:
    std::mutex lock_;
    CCrashStatusSnapshot& snapshot_;
    int passes_ = 0;
};
