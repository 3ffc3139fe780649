#pragma once
// The calendar popup of a date cell or a date property item. The owner hears once: the picked
// day, the moment Today was pressed (its date and time of day; owners keep the day), or 0 when
// the calendar was dismissed. Close ends the window, which then ends the popup's own life.

#include <functional>
#include <memory>

#include "platform/ui/calendar_popup.h"
#include "platform/win/win_types.h"

class CjovBCGPCalendarPopup {
  public:
    virtual ~CjovBCGPCalendarPopup() = default;
    virtual void Close() = 0;
};

class CjovBCGPCalendar : public CjovBCGPCalendarPopup {
  public:
    using OnDate = std::function<void(double date)>;
    // The local date and time as an OLE date.
    using Clock = std::function<double()>;

    // The open popup, or null when no window can be made (off the toolkit's thread).
    static CjovBCGPCalendar* Open(POINT screenAt, double date, OnDate onDate, Clock clock = {});
    void Close() override;

    // What an answer of the window means to the owner; Today reads the clock.
    static double DateOfAnswer(jov::ui::CalendarAnswer answer, double day, const Clock& clock);

  private:
    CjovBCGPCalendar(OnDate onDate, Clock clock);

    OnDate m_onDate;
    Clock m_clock;
    jov::ui::CalendarPopup m_window;
};
