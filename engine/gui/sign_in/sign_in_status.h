#pragma once
// What a broker's sign-in window says about the stored sign-in: the status line, the
// instruction under it and the message of the success progress. Read from the options store
// only, so it is the same with or without a display.

#include "engine/gui/sign_in/sign_in_state.h"
#include "platform/win/cstring.h"

class CGlobalOptions;

struct SignInStatus {
    CString status;
    CString instruction;
    CString successMessage;
    bool signedIn = false;
};

// The broker's sign-in status from the stored tokens and dates.
SignInStatus FillSignInStatus(SignInBroker broker, const CGlobalOptions& options);

// An OLE date as text in the strftime form (an OLE date of 0 or less is not formatted: empty).
CString FormatOleDate(double oleDate, const wchar_t* format);
