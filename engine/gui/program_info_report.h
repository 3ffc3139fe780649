#pragma once
// The program information a user sends to support on request: a local report of the engine's
// state (time, the request's code and the main status log). It is written to the reports folder
// of the user's data folder and the main log says where; nothing is uploaded and it holds no key
// or token: a configured one quoted by a log line is masked.

#include <filesystem>

// The report's path; empty (and a line in the main log) when it could not be written.
std::filesystem::path WriteProgramInfoReport();
