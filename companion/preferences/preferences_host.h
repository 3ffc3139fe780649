#pragma once
// What the preferences need of the program's open portfolio grids: the program implements it over
// the tabs of its main window's active view.

class CCompanionPreferencesHost {
  public:
    virtual ~CCompanionPreferencesHost() = default;
    // Every open grid sets its custom column headers again from the settings (an empty header
    // gives the column back its catalogue label).
    virtual void ApplyHeaders() = 0;
    // Every open grid re-reads the grid-line colours.
    virtual void ApplyGridColors() = 0;
};
