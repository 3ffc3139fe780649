#include "platform/ui/text_prompt_dialog.h"

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

bool TextPromptDialog::RunModal() {
    if (!OnToolkitThread()) return false;
    CString typed = text_;
    if (!Faces().RunTextPrompt(layout_, typed)) return false;
    text_ = typed;
    return true;
}

}  // namespace jov::ui
