#pragma once
// The popup that shows the maker's start-up message: its text and its link. A click on the link
// ends the message's showings, opens its address when that is https, and closes the popup. It
// stands near the notification area, partly transparent, fading in, with a bell beside the text.

#include "engine/gui/about_box.h"
#include "engine/gui/start_message.h"

class CGlobalOptions;

class CStartMessagePopup : public CInfoBox {
  public:
    CStartMessagePopup(CGlobalOptions& options, int messageDate, const CString& webLink)
        : m_options(options), m_nMessageDate(messageDate), m_strWebLink(webLink) {}
    bool CreatePopup(const StartMessage& message);

    // The look: the bell of the message image strip, the program's small icon, the opacity.
    static constexpr UINT kMessageImages = 241;
    static constexpr int kMessageImageSize = 32;
    static constexpr int kBellImage = 5;
    static constexpr UINT kSmallIcon = 128;
    static constexpr unsigned char kOpacity = 200;
    // The popup's content for a message, as CreatePopup shows it.
    static jov::ui::InfoDialog::Content PopupContent(const StartMessage& message);

  protected:
    void OnLink(const CString& address) override;

  private:
    CGlobalOptions& m_options;
    int m_nMessageDate;
    CString m_strWebLink;
};

// Reads the engine's pending start message and, when it validates and is due at this start,
// shows it; the popup, or null when nothing is shown. `today` in whole OLE days.
CStartMessagePopup* ShowStartMessage(CGlobalOptions& options, int today);
