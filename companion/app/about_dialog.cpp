#include "companion/app/about_dialog.h"

#include "companion/app/browser_address.h"

bool CAboutDlg::OnLinkClicked() const { return OpenBrowserAddress(kWebAddress); }
