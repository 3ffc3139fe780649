#include "platform/ui/message_boxes.h"

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

bool ShowCheckMessageBox(const CString& caption, const CString& heading, const CString& text,
                         const CString& checkText) {
    if (!OnToolkitThread()) return false;
    return Faces().ShowCheckMessageBox(caption, heading, text, checkText);
}

}  // namespace jov::ui
