#include "platform/ui/calendar_popup.h"

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

CalendarPopup::CalendarPopup() = default;

CalendarPopup::~CalendarPopup() { Close(); }

bool CalendarPopup::Open(POINT screenAt, double date, OnAnswer onAnswer) {
    if (face_ || !OnToolkitThread()) return false;
    face_ = Faces().MakeCalendarPopup(*this, screenAt, date, std::move(onAnswer));
    face_->Start();
    return true;
}

void CalendarPopup::Close() {
    if (face_) face_->End();
}

}  // namespace jov::ui
