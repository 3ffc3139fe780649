#include "common/grid/grid_calendar.h"

#include "platform/com/ole_date_time.h"

CjovBCGPCalendar::CjovBCGPCalendar(OnDate onDate, Clock clock)
    : m_onDate(std::move(onDate)),
      m_clock(clock ? std::move(clock) : Clock([] { return COleDateTime::GetCurrentTime().m_dt; })) {}

CjovBCGPCalendar* CjovBCGPCalendar::Open(POINT screenAt, double date, OnDate onDate, Clock clock) {
    // The window owns the popup from here: it is freed with the window.
    std::shared_ptr<CjovBCGPCalendar> popup(new CjovBCGPCalendar(std::move(onDate), std::move(clock)));
    CjovBCGPCalendar* raw = popup.get();
    const bool opened =
        raw->m_window.Open(screenAt, date, [popup](jov::ui::CalendarAnswer answer, double day) {
            if (popup->m_onDate) popup->m_onDate(DateOfAnswer(answer, day, popup->m_clock));
        });
    return opened ? raw : nullptr;
}

void CjovBCGPCalendar::Close() { m_window.Close(); }

double CjovBCGPCalendar::DateOfAnswer(jov::ui::CalendarAnswer answer, double day, const Clock& clock) {
    switch (answer) {
        case jov::ui::CalendarAnswer::Picked:
            return day;
        case jov::ui::CalendarAnswer::Today:
            return clock();
        default:
            return 0;
    }
}
