#include "platform/ui/toolbar_edit_dialog.h"

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

bool ToolbarEditDialog::RunModal() {
    if (!OnToolkitThread()) return false;
    Faces().RunToolbarEdit(*this);
    return true;
}

}  // namespace jov::ui
