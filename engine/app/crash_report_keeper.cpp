#include "engine/app/crash_report_keeper.h"

#include "engine/app/terminal_switches.h"
#include "engine/core/status_log_map.h"
#include "platform/win/clock.h"
#include "platform/win/crash_report.h"
#include "platform/win/text_convert.h"

static_assert(CCrashReportKeeper::kSectionCount <= jov::win::kCrashReportSectionCount);

namespace {

CString LogTitle(int id) {
    if (id == kMainStatusLog) return L"Status log: main";
    return L"Status log: " + StatusLogName(id);
}

CString LocalTimeText() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    CString text;
    text.Format(L"%04d-%02d-%02d %02d:%02d:%02d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                now.wSecond);
    return text;
}

}  // namespace

CCrashReportKeeper::~CCrashReportKeeper() { jov::win::ClearCrashReportSections(); }

void CCrashReportKeeper::OnPass(CGlobalDoc* doc, const CGuiThread* guiThread) {
    if (passes_++ % kPassesPerRefresh == 0) Refresh(doc, guiThread);
}

std::string CCrashReportKeeper::SectionText(const CString& title, const CString& text) {
    if (text.IsEmpty()) return {};
    CString lines = text;
    lines.Replace(L"\r\n", L"\n");
    if (lines[lines.GetLength() - 1] != L'\n') lines += L"\n";
    return jov::Utf8FromWide((L"== " + title + L" ==\n" + lines).GetString());
}

void CCrashReportKeeper::Refresh(CGlobalDoc* doc, const CGuiThread* guiThread) {
    std::lock_guard<std::mutex> guard(lock_);
    // A log's text is handed over again only when this fill read it again.
    const auto handedLogVersions = snapshot_.logVersions;
    FillCrashStatusSnapshot(snapshot_, doc, guiThread);
    jov::win::SetCrashReportSection(
        kTimeSection, jov::Utf8FromWide((L"Status as it stood at " + LocalTimeText() +
                                         L" local time (taken every few seconds while the engine ran)\n")
                                            .GetString()));
    for (int i = 0; i < CCrashStatusSnapshot::kQuoteSetCount; ++i) {
        const CString title =
            L"Live quote symbols: " + StatusLogName(CCrashStatusSnapshot::kSymbolListSources[i]);
        jov::win::SetCrashReportSection(kFirstSymbolListSection + i,
                                        SectionText(title, snapshot_.symbolLists[i]));
    }
    for (int i = 0; i < CCrashStatusSnapshot::kHistoricalsCount; ++i) {
        const CString title =
            L"History requests: " + StatusLogName(CCrashStatusSnapshot::kRequestListSources[i]);
        jov::win::SetCrashReportSection(kFirstRequestListSection + i,
                                        SectionText(title, snapshot_.requestLists[i]));
    }
    for (int i = 0; i < CCrashStatusSnapshot::kLogCount; ++i) {
        if (handedLogVersions[i] == snapshot_.logVersions[i]) continue;
        jov::win::SetCrashReportSection(
            kFirstLogSection + i,
            SectionText(LogTitle(CCrashStatusSnapshot::kLogIds[i]), snapshot_.logTexts[i]));
    }
}
