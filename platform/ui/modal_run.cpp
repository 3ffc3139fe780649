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

// The modal GTK dialogs that show and that no run of ours knows: those that GTK runs in a loop
// of its own for the toolkit (the print dialog, page setup), which nothing else reaches.
std::vector<GtkWidget*> ForeignModalDialogs(const std::vector<ModalRun>& known) {
    const auto& calls = gtk::GetCalls();
    std::vector<GtkWidget*> found;
    if (!calls.CanFindModalDialogs()) return found;
    GList* toplevels = calls.windowListToplevels();
    for (GList* item = toplevels; item; item = item->next) {
        auto* window = static_cast<GtkWidget*>(item->data);
        const bool ours = std::any_of(known.begin(), known.end(), [window](const ModalRun& run) {
            return run.dialog->GetHandle() == window;
        });
        if (!ours && G_TYPE_CHECK_INSTANCE_TYPE(window, calls.dialogGetType()) &&
            calls.widgetGetVisible(window) && calls.windowGetModal(reinterpret_cast<GtkWindow*>(window)))
            found.push_back(window);
    }
    g_list_free(toplevels);
    return found;
}

}  // namespace

int RunModalDialog(wxDialog& dialog) { return Run(dialog, false); }

int RunModalMessageBox(wxMessageDialog& box) { return Run(box, true); }

void EndModalDialogs() {
    const auto& calls = gtk::GetCalls();
    // GTK's own loops run inside the toolkit's, so they end first.
    const std::vector<ModalRun> open = tModalRuns;
    for (GtkWidget* shown : ForeignModalDialogs(open)) calls.dialogResponse(shown, kGtkResponseCancel);
    // The toolkit's loops let an outer run end once the inner ones have.
    for (auto run = open.rbegin(); run != open.rend(); ++run) {
        if (!run->messageBox) {
            if (run->dialog->IsModal()) run->dialog->EndModal(wxID_CANCEL);
            continue;
        }
        // The box's GTK dialog exists while it shows.
        if (GtkWidget* shown = static_cast<GtkWidget*>(run->dialog->GetHandle());
            shown && calls.dialogResponse)
            calls.dialogResponse(shown, kGtkResponseCancel);
    }
}

}  // namespace jov::ui
