#pragma once
// The prompt the preference pages show after a change that takes effect only at the next start.
// With the offer, the user may ask for the data to be deleted at the next exit (setting 233);
// once asked, no further prompt appears in this run.

#include <functional>

#include "platform/win/cstring.h"

struct RestartPromptText {
    CString caption;
    CString heading;
    CString text;
    CString checkText;  // empty without the offer
};

// Shows the box and answers whether its check box was ticked.
using RestartAsker = std::function<bool(const RestartPromptText&)>;

// The default asker shows a real box on the GUI thread.
void PromptRestart(bool offerDataDeletion, const RestartAsker& asker = {});
