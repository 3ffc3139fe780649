#pragma once
// The library is built with hidden visibility, so that a process holds one copy of its state
// and other modules reach only what its headers declare; JOV_WIN_API marks those declarations.

#define JOV_WIN_API __attribute__((visibility("default")))
