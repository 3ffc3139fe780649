#pragma once
// The modal runs of the toolkit library's dialogs: the toolkit's own modal loop, which serves
// the thread's queue as well, with a record of the dialogs open in it, so that a quit of the
// thread can end them all (each as Cancel) and its loop can end. Internal to the toolkit
// library.

class wxDialog;

namespace jov::ui {

// Shows the dialog modally; its answer (wxID_OK...) once it has closed.
int RunModalDialog(wxDialog& dialog);
// Ends every modal run of the calling thread, innermost first.
void EndModalDialogs();

}  // namespace jov::ui
