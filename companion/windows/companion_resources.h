#pragma once
// The companion program's own pictures: its toolbar buttons and the alert image of its tabs. Its
// command numbers are its own (57600 is New here, 32865 is View 2), so they are given to the
// window layer as the program's resources, looked up before the shared ones.

namespace jov::companion {

// Hands the table to the window layer; once, before the frame is made.
void UseCompanionResources();

}  // namespace jov::companion
