#pragma once
// The library is built with hidden visibility, so that a process holds one copy of its state
// and other modules reach only what its headers declare; JOV_COM_API marks those declarations.

#define JOV_COM_API __attribute__((visibility("default")))
