#pragma once
// The registration of the library "jovCom" 1.0 and its interface IjovCom beside the class's own
// (which the template server writes): the keys a script host reads to find the interface, and
// the ones the unregister switch removes again.

#include <filesystem>

namespace jov::script {

// Writes TypeLib\{library}, Interface\{IjovCom} and the class's TypeLib key; false when a key
// could not be written.
bool RegisterTypeLibrary(const std::filesystem::path& program);
// Removes every key RegisterTypeLibrary writes; nothing to remove is no error.
void UnregisterTypeLibrary();

}  // namespace jov::script
