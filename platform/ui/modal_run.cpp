#include "platform/ui/modal_run.h"

#include <wx/dialog.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <vector>

#include "platform/ui/gtk_calls.h"

namespace jov::ui {

namespace {

// GTK's answer of a dialog closed by Escape.
constexpr gint kGtkResponseCancel = -6;

struct ModalRun {
    wxDialog* dialog;
    bool messageBox;
};

thread_local std::vector<ModalRun> tModalRuns;

int Run(wxDialog& dialog, bool messageBox) {
    tModalRuns.push_back({&dialog, messageBox});
    const int answer = dialog.ShowModal();
    std::erase_if(tModalRuns, [&dialog](const ModalRun& run) { return run.dialog == &dialog; });
    return answer;
}

}  // namespace

int RunModalDialog(wxDialog& dialog) { return Run(dialog, false); }

int RunModalMessageBox(wxMessageDialog& box) { return Run(box, true); }

void EndModalDialogs() {
    // The toolkit's loops let an outer run end once the inner ones have.
    const std::vector<ModalRun> open = tModalRuns;
    for (auto run = open.rbegin(); run != open.rend(); ++run) {
        if (!run->messageBox) {
            if (run->dialog->IsModal()) run->dialog->EndModal(wxID_CANCEL);
            continue;
        }
        // The box's GTK dialog exists while it shows.
        const auto& calls = gtk::GetCalls();
        if (GtkWidget* shown = static_cast<GtkWidget*>(run->dialog->GetHandle());
            shown && calls.dialogResponse)
            calls.dialogResponse(shown, kGtkResponseCancel);
    }
}

}  // namespace jov::ui
