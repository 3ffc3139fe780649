#pragma once
// Tells the user of every damaged settings file that the registry layer found and kept aside
// since the process started: one line each, on the main status log and standard error.

// "Settings file damaged; kept as <path>; settings are back to their defaults"; and a settings
// file that could not be opened at all (a full disk), whose settings the engine then runs
// without: "Settings file <path> cannot be opened (<why>); the engine runs with the default
// settings until it starts again".
void ReportKeptSettingsFiles();
