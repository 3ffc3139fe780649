#pragma once
// The file dialogs for opening and for saving a file: modal on the toolkit's thread (the
// thread's queue keeps being served while it is open), with filters, a proposed folder and
// name, and for saving a default extension and a prompt before an existing file is replaced.
// Without a toolkit on the calling thread no dialog shows and the answer is none at once.
//
// A process-wide chooser may stand in for the toolkit's dialog, so that display-free callers
// can be tested: it is asked what the user picks, and the rules around it (the default
// extension, the prompt) apply to its answer as to the user's.

#include <functional>
#include <optional>
#include <vector>

#include "platform/win/cstring.h"

namespace jov::ui {

class FileDialog {
  public:
    enum class Mode { Open, SaveAs };
    struct Filter {
        CString label;    // "jovCompanion Files (*.jvp)"
        CString pattern;  // "*.jvp", several joined by ';'
    };
    struct Request {
        Mode mode = Mode::Open;
        CString title;  // empty: "Open" or "Save As"
        std::vector<Filter> filters;
        // Added to a name chosen for saving that has no extension (".jvp" or "jvp"); none when empty.
        CString defaultExtension;
        // A folder, a file name or a path: where the dialog starts and the name it proposes;
        // empty for the current folder.
        CString proposedPath;
    };
    // The filter that shows every file.
    static Filter AllFiles() { return {L"All Files (*.*)", L"*"}; }
    // The title the dialog shows.
    static CString TitleOf(const Request& request);

    // Runs the dialog until the user chooses or cancels. Saving a file that exists asks first
    // ("Confirm Save As": "... already exists. Do you want to replace it?", a message box whose
    // headless answer is Yes); No shows the dialog again on that name. The chosen path; none on
    // Cancel.
    static std::optional<CString> Run(Request request);

    // The path chosen for saving, with the default extension added when its file name has none.
    static CString WithDefaultExtension(const CString& path, const CString& extension);

    // The stand-in for the toolkit's dialog: given the request, what the user picks (none for
    // Cancel). Installed for the whole process; an empty one restores the toolkit's dialog.
    // Returns the one it replaces.
    using Chooser = std::function<std::optional<CString>(const Request& request)>;
    static Chooser SetChooser(Chooser chooser);
};

}  // namespace jov::ui
