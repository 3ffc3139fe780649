#pragma once
// A month calendar in a small popup window with a Today button, opened under a date cell or a
// date item's button. It answers once: a picked day, a press of Today, or a dismissal (Escape,
// or the focus gone to another window). Without the toolkit (or off its thread) nothing opens.

#include <functional>

#include "platform/win/win_types.h"

namespace jov::ui {

enum class CalendarAnswer { Picked, Today, Dismissed };

class CalendarPopup {
  public:
    // The answer and, for a pick, the day as an OLE date (whole days); 0 otherwise.
    using OnAnswer = std::function<void(CalendarAnswer answer, double day)>;

    CalendarPopup();
    ~CalendarPopup();
    CalendarPopup(const CalendarPopup&) = delete;
    CalendarPopup& operator=(const CalendarPopup&) = delete;

    // Opens with its top-left corner at a screen point, showing the date (0: today's page). The
    // window keeps the answer function until it is gone, so the function may own this popup.
    bool Open(POINT screenAt, double date, OnAnswer onAnswer);
    // Ends the window; no answer follows.
    void Close();
    bool IsOpen() const { return face_ != nullptr; }

    // The popup on the desktop, made by the toolkit's library; it deletes itself once it ends.
    class Face {
      public:
        virtual void Start() = 0;
        // The owner closes the window: no answer follows.
        virtual void End() = 0;

      protected:
        ~Face() = default;
    };
    class ToolkitFace;

  private:
    Face* face_ = nullptr;  // owned by the toolkit once made
};

}  // namespace jov::ui
