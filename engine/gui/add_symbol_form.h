#pragma once
// The add-symbol form without its window: the state of its boxes, what a source selection
// enables, and the requests an Apply routes, so that symbols start collecting exactly as if a
// worksheet formula had asked for them.

#include <functional>
#include <optional>
#include <vector>

#include "common/client/request_array.h"
#include "common/settings/source_list.h"
#include "platform/win/cstring.h"

// Takes the next item of a comma-separated symbols text off its front: a comma inside "[...]"
// stays in the item, the first comma outside ends it and is dropped. Empty once the text is.
CString NextSymbolItem(CString& text);

class CAddSymbolForm {
  public:
    struct Box {
        bool enabled = true;
        bool checked = false;
        bool Wanted() const { return enabled && checked; }
    };
    static constexpr const wchar_t* kUnusedSource = L"<UNUSED>";
    // Days before today the bars start at when no earliest date is given.
    static constexpr long kDefaultHistoryDays = 90;

    CAddSymbolForm(const CSourceList& realtime, const CSourceList& historic);

    // The names to offer: those of the real-time list and of the historical one, each name once
    // (compared without regard to case), sorted by name as the drop-down shows them.
    std::vector<CString> GetSourceNames() const;
    // The state a fresh form starts in: the default source (when offered) or the first one,
    // "Day Quotes" and "Daily" ticked.
    void Reset(const CString& defaultSource);
    // What the selected source allows.
    void SelectSource(const CString& name);
    const CString& GetSource() const { return m_source; }

    // Routes the requests of every symbol; `today` in whole days of the OLE date numbering.
    // Returns the number of requests routed.
    int Apply(const std::function<void(CRequestArray&)>& route, long today) const;

    CString symbols;
    std::optional<long> earliestDate;  // whole OLE days; none: kDefaultHistoryDays back
    bool dateEnabled = true;
    Box daily, weekly, monthly, enableIntraday, dayQuotes, intraday;

  private:
    const CSourceList& m_realtime;
    const CSourceList& m_historic;
    CString m_source;
};
