#include "platform/ui/link_control.h"

// The generic control's header needs the common one first.
#include <wx/hyperlink.h>

#include <wx/generic/hyperlink.h>

namespace jov::ui {

wxWindow* MakeLinkControl(wxWindow* parent, const CString& label, const CString& tip,
                          std::function<void()> onClick) {
    // The control wants an address to show; the owner's action decides what the click opens.
    auto* link =
        new wxGenericHyperlinkCtrl(parent, wxID_ANY, wxString(label.GetString()),
                                   tip.IsEmpty() ? wxString(label.GetString()) : wxString(tip.GetString()));
    link->SetToolTip(wxString(tip.GetString()));
    link->Bind(wxEVT_HYPERLINK, [onClick = std::move(onClick)](wxHyperlinkEvent&) {
        if (onClick) onClick();
    });
    return link;
}

}  // namespace jov::ui
