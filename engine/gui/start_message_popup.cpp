#include "engine/gui/start_message_popup.h"

#include "engine/settings/global_options.h"

jov::ui::InfoDialog::Content CStartMessagePopup::PopupContent(const StartMessage& message) {
    jov::ui::InfoDialog::Content content;
    content.caption = message.caption;
    content.picture = {kMessageImages, kBellImage, kMessageImageSize};
    content.lines = {message.text};
    content.links = {{message.linkText, message.webLink}};
    content.placement = jov::ui::InfoDialog::Placement::NotificationArea;
    content.opacity = kOpacity;
    content.fadeIn = true;
    content.smallIcon = kSmallIcon;
    return content;
}

bool CStartMessagePopup::CreatePopup(const StartMessage& message) {
    return CreateBox(PopupContent(message), 0);
}

void CStartMessagePopup::OnLink(const CString&) {
    OnStartMessageLink(m_options, m_nMessageDate, m_strWebLink);
    CloseBox();
}

CStartMessagePopup* ShowStartMessage(CGlobalOptions& options, int today) {
    StartMessage message;
    if (!ReadStartMessage(options.GetAlertMessage(), ReadStartMessageSecrets(options), message))
        return nullptr;
    if (!CountStartMessageShowing(options, message, today)) return nullptr;
    auto* popup = new CStartMessagePopup(options, message.date, message.webLink);
    if (!popup->CreatePopup(message)) {
        delete popup;
        return nullptr;
    }
    return popup;
}
