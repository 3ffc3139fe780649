/*
 * Shows information dialogs: a host window carries a toolkit box, and the about box supplies its
 * version lines, picture and links. The derived CreateBox gathers the content, the base creates
 * the window and connects the box's events, and clicked links return through OnLink.
 */
#include "engine/gui/about_box.h"

#include "engine/core/program_version.h"
#include "engine/gui/gui_messages.h"
#include "engine/gui/open_url.h"
#include "engine/gui/start_message.h"
#include "engine/settings/global_options.h"
#include "platform/win/message_map.h"

bool CInfoBox::CreateBox(const jov::ui::InfoDialog::Content& content, UINT id) {
    // The window has to come first, since the close event below captures its handle.
    if (!Create(content.caption, nullptr, id)) return false;
    // The box's close arrives inside the toolkit's event: the window goes once that has returned.
    const HWND window = m_hWnd;
    jov::ui::InfoDialog::Events events;
    events.onClose = [window] { ::PostMessage(window, WM_CLOSE, 0, 0); };
    // Captures this, so the box must not raise link events after this object is gone.
    events.onLink = [this](const CString& address) { OnLink(address); };
    // A fresh object's box is always made.
    m_box.Create(content, std::move(events));
    return true;
}

void CInfoBox::ClickLink(const CString& address) { OnLink(address); }

BEGIN_MESSAGE_MAP(CAboutDlg, CInfoBox)
ON_WM_DESTROY()
END_MESSAGE_MAP()

bool CAboutDlg::CreateBox() {
    jov::ui::InfoDialog::Content content;
    content.caption = L"About JOV2";
    content.picture.resource = kLogoImage;
    content.lines = {CString(L"JOV2 Version ") + kEngineVersionNumber, L"64 bit"};
    // Without options, or with an empty one, the matching link is left out and the box still
    // opens.
    if (const CGlobalOptions* options = GetGlobalOptions()) {
        const CString contact = options->GetStringOption(kMakerContactOption);
        if (!contact.IsEmpty()) content.links.push_back({contact, CString(L"mailto:") + contact});
        const CString site = options->GetStringOption(kMakerWebSiteOption);
        if (!site.IsEmpty()) content.links.push_back({site, site});
    }
    return CInfoBox::CreateBox(content, kDialogId);
}

void CAboutDlg::OnLink(const CString& address) { OpenPageForUser(address); }

void CAboutDlg::OnDestroy() {
    // SendMessage returns only after the owner has handled the notice; an owner whose window is
    // already gone is skipped.
    if (m_pOwner && m_pOwner->m_hWnd) m_pOwner->SendMessage(WM_JOV_DIALOG_CLOSED, kDialogId, 0);
}
