#include "engine/gui/restart_prompt.h"

#include "engine/settings/global_options.h"
#include "platform/ui/message_boxes.h"

namespace {

constexpr std::int32_t kDeleteDataOnExit = 233;
constexpr const wchar_t* kRestartText =
    L"To ensure all changes are correctly applied please close and restart jov.";

}  // namespace

void PromptRestart(bool offerDataDeletion, const RestartAsker& asker) {
    CGlobalOptions* options = GetGlobalOptions();
    if (!options || options->GetLongOption(kDeleteDataOnExit) == 1) return;
    RestartPromptText prompt{L" ", L"JOV Needs To Restart", kRestartText, CString()};
    if (offerDataDeletion) {
        prompt.text +=
            L"\r\n\r\nAs changes will impact existing data it is recommended to delete current data so that "
            L"it is re-requested.";
        prompt.checkText = L"Automatically delete data on next exit.";
    }
    const bool ticked =
        asker ? asker(prompt)
              : jov::ui::ShowCheckMessageBox(prompt.caption, prompt.heading, prompt.text, prompt.checkText);
    if (ticked) options->SetLongOption(kDeleteDataOnExit, 1);
}
