#pragma once
// Runs a shell command line and collects what it writes to standard output, with its exit status.

#include <stdio.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace test_support {

struct ProgramRun {
    int status = -1;  // the exit status, or -1 when the command did not end normally
    std::string output;
};

inline ProgramRun run_command(const std::string& command) {
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer{};
    while (const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), read);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace test_support
