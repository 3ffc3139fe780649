#include "engine/gui/add_symbol_dialog.h"

#include <chrono>
#include <cmath>

#include "engine/gui/gui_messages.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "platform/win/clock.h"
#include "platform/win/message_map.h"

BEGIN_MESSAGE_MAP(CDlgAddSymbol, CWnd)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr std::int32_t kDefaultDataSource = 19;

// The check boxes in the order the form shows them.
enum Check { Daily, Weekly, Monthly, EnableIntraday, DayQuotes, Intraday, kCheckCount };

// Whole days of the OLE date numbering (day 0 is 30 December 1899).
long OleDays(const jov::ui::FormDialog::Date& date) {
    using namespace std::chrono;
    const sys_days day =
        year{date.year} / month{static_cast<unsigned>(date.month)} / static_cast<unsigned>(date.day);
    return static_cast<long>((day - sys_days{1899y / December / 30}).count());
}

}  // namespace

CDlgAddSymbol::CDlgAddSymbol(CWnd* owner, CGlobalOptions& options)
    : m_pOwner(owner),
      m_options(options),
      m_form(options.GetRealtimeSourceList(), options.GetHistoricSourceList()) {}

bool CDlgAddSymbol::CreateDialog() {
    if (!Create(L"JOV Add Symbol", nullptr, kDialogId)) return false;
    m_sources = m_form.GetSourceNames();
    jov::ui::FormDialog::Layout layout{
        L"JOV Add Symbol",
        L"Enter Symbols",
        L"e.g. msft, aapl, ibm",
        L"Select Data Source",
        L"Earliest Date",
        {L"Daily", L"Weekly", L"Monthly", L"Enable Intraday", L"Day Quotes", L"Intraday"}};
    const HWND window = m_hWnd;
    jov::ui::FormDialog::Events events;
    events.onSelect = [this] { OnSourceSelected(); };
    events.onApply = [this] { Apply(); };
    // The form's close arrives inside the toolkit's event: the window goes once that returned.
    events.onClose = [window] { ::PostMessage(window, WM_CLOSE, 0, 0); };
    m_dialog.Create(layout, m_sources, std::move(events));
    m_form.Reset(m_options.GetStringOption(kDefaultDataSource));
    ShowForm();
    return true;
}

void CDlgAddSymbol::OnSourceSelected() {
    ReadControls();
    const int index = m_dialog.GetSelection();
    if (index >= 0 && static_cast<std::size_t>(index) < m_sources.size())
        m_form.SelectSource(m_sources[static_cast<std::size_t>(index)]);
    ShowForm();
}

void CDlgAddSymbol::ShowForm() {
    for (std::size_t i = 0; i < m_sources.size(); ++i)
        if (m_sources[i] == m_form.GetSource()) m_dialog.SetSelection(static_cast<int>(i));
    const CAddSymbolForm::Box* boxes[kCheckCount] = {&m_form.daily,     &m_form.weekly,
                                                     &m_form.monthly,   &m_form.enableIntraday,
                                                     &m_form.dayQuotes, &m_form.intraday};
    for (int i = 0; i < kCheckCount; ++i) {
        m_dialog.SetCheck(i, boxes[i]->checked);
        m_dialog.EnableCheck(i, boxes[i]->enabled);
    }
    m_dialog.EnableDate(m_form.dateEnabled);
}

void CDlgAddSymbol::ReadControls() {
    m_form.symbols = m_dialog.GetText();
    CAddSymbolForm::Box* boxes[kCheckCount] = {&m_form.daily,          &m_form.weekly,    &m_form.monthly,
                                               &m_form.enableIntraday, &m_form.dayQuotes, &m_form.intraday};
    for (int i = 0; i < kCheckCount; ++i) boxes[i]->checked = m_dialog.GetCheck(i);
    const auto date = m_dialog.GetDate();
    m_form.earliestDate = date ? std::optional<long>(OleDays(*date)) : std::nullopt;
}

int CDlgAddSymbol::Apply() {
    ReadControls();
    CGlobalDoc* doc = m_options.GetGlobalDoc();
    if (!doc) return 0;
    const long today = static_cast<long>(std::floor(jov::Clock::OleNow()));
    return m_form.Apply([doc](CRequestArray& request) { doc->RouteRequest(request); }, today);
}

void CDlgAddSymbol::OnDestroy() {
    if (m_pOwner && m_pOwner->m_hWnd) m_pOwner->SendMessage(WM_JOV_DIALOG_CLOSED, kDialogId, 0);
}
