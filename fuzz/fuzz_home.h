#pragma once
// The engine state a reader expects around it, made once per fuzzing process: a home folder of
// its own (settings, data folders, caches), the engine's settings with their defaults (also as
// the quote sets read them), message
// boxes answered at once, and a clock that stands still while every wait a reader asks for moves
// it on at once. The folder goes when the process ends.

#include <cstdint>
#include <filesystem>

#include "engine/settings/global_options.h"

namespace jov::fuzz {

// The process's settings object; made, defaulted and installed on the first call.
CGlobalOptions& FuzzHome();

// The fuzzing home's folder (made on the first call), for targets that lay out files of their own.
std::filesystem::path FuzzHomeFolder();

// Removes the files below the folder a folder setting names (the cache files of a provider), so
// that what one input left there is never read by the next.
void EmptyFolderOf(std::int32_t folderOptionId);

}  // namespace jov::fuzz
