// A descriptor kept from child processes is closed in a program this process starts.

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/win/inheritance.h"

namespace {

// Whether a shell started now still has the descriptor open.
bool ChildSees(int descriptor) {
    const std::string command = "test -e /proc/self/fd/" + std::to_string(descriptor);
    return std::system(command.c_str()) == 0;
}

TEST(InheritanceTest, AKeptSocketDoesNotReachAChildProgram) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    EXPECT_TRUE(ChildSees(socket)) << "a plain socket is inherited";
    ASSERT_TRUE(jov::win::KeepFromChildProcesses(socket));
    EXPECT_NE(::fcntl(socket, F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_FALSE(ChildSees(socket));
    ::close(socket);
    EXPECT_FALSE(jov::win::KeepFromChildProcesses(socket)) << "a closed descriptor";
}

}  // namespace
