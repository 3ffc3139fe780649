#pragma once
// Registration with Excel: every record of the formula registry is handed to Excel's REGISTER
// function (xlfRegister) when the add-in opens, after its type text has been checked against its
// argument names, and taken back (xlfUnregister, and xlfSetName to delete the defined name) when
// it closes. The calling convention of the running Excel chooses the procedure and type text.

// True when the type text suits the current mode and names as many arguments as the argument
// text; otherwise shows an error alert (none in the older mode for a code only Excel 12 knows).
bool CheckTypeText(const char* functionText, const char* typeText, const char* argumentText);
// Registers every record; false when it stopped at a failure (with its alert).
bool RegisterFormulas();
// Unregisters every record and deletes the names Excel defined for them.
bool UnregisterFormulas();
