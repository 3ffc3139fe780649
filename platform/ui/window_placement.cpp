#include "platform/ui/window_placement.h"

#include <algorithm>

namespace jov::ui {

ScreenRect FitInside(const ScreenRect& window, const ScreenRect& workArea) {
    ScreenRect fitted = window;
    fitted.width = std::min(window.width, workArea.width);
    fitted.height = std::min(window.height, workArea.height);
    fitted.x = std::clamp(window.x, workArea.x, workArea.x + workArea.width - fitted.width);
    fitted.y = std::clamp(window.y, workArea.y, workArea.y + workArea.height - fitted.height);
    return fitted;
}

}  // namespace jov::ui
