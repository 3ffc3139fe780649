#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/frame.h>
#include <wx/generic/calctrlg.h>
#include <wx/sizer.h>

#include "platform/ui/wx_dates.h"
#include "platform/ui/wx_face.h"

namespace jov::ui {

class CalendarPopup::ToolkitFace final : public wxFrame, public CalendarPopup::Face {
  public:
    ToolkitFace(CalendarPopup& owner, POINT at, double date, OnAnswer onAnswer)
        : wxFrame(nullptr, wxID_ANY, "Calendar", wxPoint(at.x, at.y), wxDefaultSize,
                  wxBORDER_SIMPLE | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxFRAME_TOOL_WINDOW),
          owner_(&owner),
          onAnswer_(std::move(onAnswer)) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        calendar_ =
            new wxGenericCalendarCtrl(this, wxID_ANY, date != 0 ? DateOfOleDay(date) : wxDateTime::Today());
        sizer->Add(calendar_, 0, wxALL, 2);
        today_ = new wxButton(this, wxID_ANY, "Today");
        sizer->Add(today_, 0, wxALIGN_CENTRE | wxALL, 2);
        SetSizerAndFit(sizer);
        shownMonth_ = calendar_->GetDate();
        // A click on a day picks it; paging to another month only turns the page.
        calendar_->Bind(wxEVT_CALENDAR_SEL_CHANGED, [this](wxCalendarEvent& e) {
            const wxDateTime day = e.GetDate();
            const bool samePage =
                day.GetMonth() == shownMonth_.GetMonth() && day.GetYear() == shownMonth_.GetYear();
            shownMonth_ = day;
            if (samePage) Answer(CalendarAnswer::Picked, OleDayOf(day));
        });
        calendar_->Bind(wxEVT_CALENDAR_DOUBLECLICKED, [this](wxCalendarEvent& e) {
            Answer(CalendarAnswer::Picked, OleDayOf(e.GetDate()));
        });
        today_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Answer(CalendarAnswer::Today, 0); });
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
            if (e.GetKeyCode() == WXK_ESCAPE)
                Answer(CalendarAnswer::Dismissed, 0);
            else
                e.Skip();
        });
        // Focus gone to another window (after the popup had it) gives the calendar up.
        Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
            if (e.GetActive())
                activated_ = true;
            else if (activated_)
                CallAfter([this] { Answer(CalendarAnswer::Dismissed, 0); });
            e.Skip();
        });
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Answer(CalendarAnswer::Dismissed, 0); });
    }

    ~ToolkitFace() override {
        if (owner_) owner_->face_ = nullptr;
        // The answer function may own the popup's owner: let it go last.
        OnAnswer keep = std::move(onAnswer_);
    }

    void Start() override {
        Show();
        Raise();
        today_->SetFocus();
    }

    // The owner closes the window: no answer follows.
    void End() override {
        if (ended_) return;
        ended_ = true;
        if (owner_) owner_->face_ = nullptr;
        owner_ = nullptr;
        Hide();
        Destroy();
    }

  private:
    void Answer(CalendarAnswer answer, double day) {
        if (ended_) return;
        OnAnswer answerTo = onAnswer_;  // the owner may close the window from inside
        if (answerTo) answerTo(answer, day);
        End();
    }

    CalendarPopup* owner_;
    OnAnswer onAnswer_;
    wxGenericCalendarCtrl* calendar_ = nullptr;
    wxButton* today_ = nullptr;
    wxDateTime shownMonth_;
    bool activated_ = false;
    bool ended_ = false;
};

CalendarPopup::Face* faces::MakeCalendarPopup(CalendarPopup& owner, POINT at, double date,
                                              CalendarPopup::OnAnswer onAnswer) {
    return new CalendarPopup::ToolkitFace(owner, at, date, std::move(onAnswer));
}

}  // namespace jov::ui
