#pragma once
// The framework's invalid-argument error (a column index that the schema does not declare) and
// the edge at which such errors, and the kit's own, end: public operations that callers do not
// guard run their body through GuardedCall, which logs the failure to the main status log and
// answers the operation's failure value instead of letting the error end the engine.

#include <exception>
#include <stdexcept>
#include <string>

namespace jov::database {

class CVDBInvalidArgument : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

// Writes "Database: <what>: <reason>" to the main status log; a full disk instead is told once
// for the folder of the database ("Database: the disk is full: ..."), until a commit there
// succeeds again.
void LogFrameworkFailure(const char* what, const std::exception& error);

template <typename Body, typename Result>
Result GuardedCall(const char* what, Result failure, Body&& body) {
    try {
        return body();
    } catch (const std::exception& error) {
        LogFrameworkFailure(what, error);
        return failure;
    }
}

template <typename Body>
void GuardedCall(const char* what, Body&& body) {
    try {
        body();
    } catch (const std::exception& error) {
        LogFrameworkFailure(what, error);
    }
}

}  // namespace jov::database
