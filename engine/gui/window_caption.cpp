#include "engine/gui/window_caption.h"

CString JoinCaption(std::initializer_list<CString> parts) {
    CString caption;
    for (const CString& part : parts) {
        if (part.IsEmpty()) continue;
        if (!caption.IsEmpty()) caption += L" - ";
        caption += part;
    }
    return caption;
}
