// A program of the desktop tests that handles typed text and the clipboard as a user's program
// does, through the toolkit (wxWidgets over GTK):
//   jov_clipboard_peer entry        a window "Clipboard Peer" with one text entry holding the
//                                   focus; the window's title follows the entry's text
//                                   ("Clipboard Peer: <text>"), and the entry copies with Ctrl+C
//   jov_clipboard_peer own <file>   puts the file's text (UTF-8) on the clipboard, then shows the
//                                   window "Clipboard Peer" and serves the clipboard until it ends
// It runs until it is told to end (SIGTERM).

#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/wx.h>

#include <fstream>
#include <iterator>
#include <string>

namespace clipboard_peer {

const wxString kTitle = "Clipboard Peer";

class PeerApp : public wxApp {
  public:
    bool OnInit() override {
        if (argc >= 2 && argv[1] == "entry") return ShowEntry();
        if (argc >= 3 && argv[1] == "own") return OwnClipboard(argv[2].ToStdString());
        return false;
    }

  private:
    bool ShowEntry() {
        auto* frame = new wxFrame(nullptr, wxID_ANY, kTitle, wxPoint(100, 100), wxSize(400, 80));
        auto* entry = new wxTextCtrl(frame, wxID_ANY);
        entry->Bind(wxEVT_TEXT,
                    [frame, entry](wxCommandEvent&) { frame->SetTitle(kTitle + ": " + entry->GetValue()); });
        frame->Show();
        entry->SetFocus();
        return true;
    }
    bool OwnClipboard(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!wxTheClipboard->Open()) return false;
        const bool placed = wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
        wxTheClipboard->Close();
        if (!placed) return false;
        (new wxFrame(nullptr, wxID_ANY, kTitle, wxPoint(100, 100), wxSize(200, 60)))->Show();
        return true;
    }
};

}  // namespace clipboard_peer

wxIMPLEMENT_APP(clipboard_peer::PeerApp);
