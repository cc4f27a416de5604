/*
 * Checks levels in forked child processes, several at a time, and hands their reports to the
 * caller in the order of the files. Each child runs the check, writes its encoded report into a
 * pipe and exits; the parent polls the pipes, collects the bytes and decodes them once a pipe
 * closes. Reports that finish early wait until those before them are printed. A child that dies
 * costs only its own level, which then gets a failed report. With one check at a time or a single
 * file, all runs in the calling process without a fork.
 */
#include "tools/check/levels_in_parallel.h"

#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace tools {

namespace {

// A report travels from the child as its "passed" flag and three texts, each text as its length
// in decimal, a newline and its bytes.
std::string encoded(const LevelReport& report) {
    // A passed report with output "ok\n" and two empty texts becomes "1", "3\nok\n", "0\n", "0\n".
    // The lengths let the texts hold newlines themselves.
    std::string bytes(report.passed ? "1" : "0");
    for (const std::string* text : {&report.output, &report.errors, &report.notes}) {
        bytes += std::to_string(text->size()) + '\n' + *text;
    }
    return bytes;
}

// Must read the fields in the order encoded writes them. Anything cut short or malformed gives
// nullopt, which finish_child turns into a failed report.
std::optional<LevelReport> decoded(std::string_view bytes) {
    if (bytes.empty() || (bytes[0] != '0' && bytes[0] != '1')) return std::nullopt;
    LevelReport report;
    report.passed = bytes[0] == '1';
    bytes.remove_prefix(1);
    for (std::string* text : {&report.output, &report.errors, &report.notes}) {
        const std::size_t end_of_length = bytes.find('\n');
        // At most 12 digits are accepted, which bounds the number built up below.
        if (end_of_length == std::string_view::npos || end_of_length == 0 || end_of_length > 12) return std::nullopt;
        std::size_t length = 0;
        for (const char digit : bytes.substr(0, end_of_length)) {
            if (digit < '0' || digit > '9') return std::nullopt;
            length = length * 10 + static_cast<std::size_t>(digit - '0');
        }
        bytes.remove_prefix(end_of_length + 1);
        if (length > bytes.size()) return std::nullopt;
        *text = std::string(bytes.substr(0, length));
        bytes.remove_prefix(length);
    }
    // Bytes left over mean that this is not one whole report.
    if (!bytes.empty()) return std::nullopt;
    return report;
}

// A pipe may take only part of a long report, so the rest is offered again until nothing is left.
void write_all(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // the parent is gone; nobody reads the report
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

LevelReport checked(const std::string& file, const std::function<LevelReport(const std::string&)>& check) {
    try {
        return check(file);
    } catch (const std::exception& error) {
        return LevelReport{.errors = file + ": " + error.what() + '\n', .passed = false};
    }
}

// One level's check in its own process, whose report comes through a pipe.
struct Child {
    std::size_t index = 0;
    pid_t pid = -1;
    int pipe = -1;
    std::string bytes{};
};

Child start_child(std::size_t index, const std::string& file,
                  const std::function<LevelReport(const std::string&)>& check) {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error(std::string("no pipe for a level's check: ") + std::strerror(errno));
    // What is buffered now must not be printed again by the child.
    std::cout.flush();
    std::cerr.flush();
    const pid_t pid = ::fork();
    if (pid < 0) {
        // Saved first, since the two close calls may change errno.
        const int error = errno;
        ::close(ends[0]);
        ::close(ends[1]);
        throw std::runtime_error(std::string("no process for a level's check: ") + std::strerror(error));
    }
    if (pid == 0) {
        ::close(ends[0]);
        write_all(ends[1], encoded(checked(file, check)));
        // The parent owns everything else this process inherited: nothing is flushed or
        // destroyed here.
        ::_exit(0);
    }
    ::close(ends[1]);
    // The parent has closed its writing end before it can fork again, so no later child holds a
    // copy, and reading gives 0 once this child has ended.
    return Child{.index = index, .pid = pid, .pipe = ends[0]};
}

// Waits for the child whose pipe has closed and turns what it sent into its report.
LevelReport finish_child(Child& child, const std::string& file) {
    ::close(child.pipe);
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Both are needed: a normal exit alone does not prove that the whole report arrived.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        if (std::optional<LevelReport> report = decoded(child.bytes)) return *report;
    }
    const std::string how = WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                                : "ended without its report";
    return LevelReport{.errors = file + ": the level's check " + how + '\n', .passed = false};
}

}  // namespace

unsigned parallel_checks() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
    const int count = CPU_COUNT(&cores);
    // Counts the cores this process may run on: 4 give 8 checks at once, a single one gives 1 and
    // with it the path without forks.
    return count > 1 ? 2 * static_cast<unsigned>(count) : 1;
}

void check_levels_in_order(const std::vector<std::string>& files, unsigned at_once,
                           const std::function<LevelReport(const std::string&)>& check,
                           const std::function<void(const LevelReport&)>& print) {
    if (at_once <= 1 || files.size() <= 1) {
        for (const std::string& file : files) print(checked(file, check));
        return;
    }
    std::map<int, Child> running;  // by pipe
    std::map<std::size_t, LevelReport> waiting;  // finished, by index, until the levels before them are printed
    std::size_t next_start = 0;
    std::size_t next_print = 0;
    // While a report is unprinted, some child is running or can be started, so poll is not left
    // waiting on an empty list.
    while (next_print < files.size()) {
        while (next_start < files.size() && running.size() < at_once) {
            Child child = start_child(next_start, files[next_start], check);
            running.emplace(child.pipe, std::move(child));
            ++next_start;
        }
        std::vector<pollfd> pipes;
        for (const auto& [pipe, child] : running) pipes.push_back(pollfd{.fd = child.pipe, .events = POLLIN, .revents = 0});
        if (::poll(pipes.data(), pipes.size(), -1) < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("waiting for the levels' checks: ") + std::strerror(errno));
        }
        for (const pollfd& ready : pipes) {
            // A closed pipe shows up as POLLHUP even though only POLLIN was asked for, so any
            // event leads to a read.
            if (ready.revents == 0) continue;
            Child& child = running.at(ready.fd);
            char buffer[4096];
            const ssize_t count = ::read(child.pipe, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR) continue;
            if (count > 0) {
                child.bytes.append(buffer, static_cast<std::size_t>(count));
                continue;
            }
            // No child is started inside this loop, so the descriptor closed by finish_child
            // cannot be reused before its entry is erased.
            waiting.emplace(child.index, finish_child(child, files[child.index]));
            running.erase(ready.fd);
        }
        // If level 1 ends before level 0, it stays in waiting; when level 0 is done, this loop
        // prints both in one go.
        for (auto report = waiting.find(next_print); report != waiting.end(); report = waiting.find(next_print)) {
            print(report->second);
            waiting.erase(report);
            ++next_print;
        }
    }
}

}  // namespace tools
