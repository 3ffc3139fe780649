#pragma once
// CjovBCGPGridCtrl: the grid base of every data window. What a floating window needs of its
// grids is here; the grid's rows, columns and cursor come with the grids themselves.

class CjovBCGPGridCtrl {
  public:
    virtual ~CjovBCGPGridCtrl() = default;
    // Re-applies the engine's grid colours (the line intensity may have changed).
    virtual void ApplyColorTheme() = 0;
};
