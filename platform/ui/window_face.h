#pragma once
// What every top-level window of this layer asks of its face, the part of it that the toolkit's
// library draws (toolkit_faces.h).

namespace jov::ui {

// What every top-level face does; named apart from the toolkit's own calls, which the faces
// inherit as well.
class WindowFace {
  public:
    virtual ~WindowFace() = default;
    virtual void ShowFace(bool show) = 0;
    virtual bool IsFaceShown() const = 0;
    // In front of the other windows.
    virtual void RaiseFace() = 0;
    // Ends the window; the toolkit deletes it once its events are done.
    virtual void DestroyFace() = 0;
};

}  // namespace jov::ui
