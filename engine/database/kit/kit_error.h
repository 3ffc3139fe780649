#pragma once
// A failure of the kit: SQLite's result code and message. Kit calls throw it; the framework's
// edges turn it into false, null or a closed database.

#include <stdexcept>
#include <string>

namespace jov::database::kit {

class KitError : public std::runtime_error {
  public:
    KitError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int Code() const { return code_; }

  private:
    int code_;
};

}  // namespace jov::database::kit
