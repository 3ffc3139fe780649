#pragma once
// CFloatingJOVXHViewer: the XH viewer, a floating window with nothing of its own inside: no
// toolbar buttons, no children, no handlers beyond the base's.

#include "engine/gui/floating_window.h"

class CFloatingJOVXHViewer : public CjovBCGPDockingControlBar {};
