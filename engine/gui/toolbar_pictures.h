#pragma once
// The pictures of the engine's toolbar buttons, by command, as its executable's toolbar bitmaps
// would hold them: small drawings on a 16x16 grid that every bar scales to its image size. They
// join the toolkit's resource table before the first toolbar is made.

// Gives the table to the toolkit once; later calls do nothing.
void UseToolbarPictures();
