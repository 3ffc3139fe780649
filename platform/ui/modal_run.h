#pragma once
// The modal runs of the toolkit library's dialogs: the toolkit's own modal loop, which serves
// the thread's queue as well, with a record of the dialogs open in it, so that a quit of the
// thread can end them all (each as Cancel) and its loop can end. Internal to the toolkit
// library.

class wxDialog;
class wxMessageDialog;

namespace jov::ui {

// Shows the dialog modally; its answer (wxID_OK...) once it has closed.
int RunModalDialog(wxDialog& dialog);
// The same for a message box, which the toolkit shows as a GTK dialog of its own (a loop that
// its EndModal does not end): a quit ends it as Cancel (Escape) through GTK.
int RunModalMessageBox(wxMessageDialog& box);
// Ends every modal run of the calling thread, innermost first.
void EndModalDialogs();

}  // namespace jov::ui
