#include "platform/ui/modal_run.h"

#include <wx/dialog.h>

#include <algorithm>
#include <vector>

namespace jov::ui {

namespace {

thread_local std::vector<wxDialog*> tModalDialogs;

}  // namespace

int RunModalDialog(wxDialog& dialog) {
    tModalDialogs.push_back(&dialog);
    const int answer = dialog.ShowModal();
    std::erase(tModalDialogs, &dialog);
    return answer;
}

void EndModalDialogs() {
    // The toolkit's loops let an outer run end once the inner ones have.
    const std::vector<wxDialog*> open = tModalDialogs;
    for (auto dialog = open.rbegin(); dialog != open.rend(); ++dialog)
        if ((*dialog)->IsModal()) (*dialog)->EndModal(wxID_CANCEL);
}

}  // namespace jov::ui
