// A tool ended by a signal while it works in scratch directories leaves none of them behind.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "console/files/scratch_directory.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

// Each signal gets its own child process, which makes two directories and then sleeps until the
// parent kills it.
TEST(ScratchDirectories, AreRemovedWhenASignalEndsTheTool) {
    test_support::ScratchDirectory temporary;  // the system's temporary folder for the child
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            ::setenv("TMPDIR", temporary.path().c_str(), 1);
            ::signal(signal_number, SIG_DFL);
            // Comes after the reset to the default, because a forked child inherits, for example,
            // an ignored SIGHUP.
            console::files::remove_scratch_directories_on_signals();
            const console::files::ScratchDirectory outer("kvcheck");
            outer.add_file("uroven1.ur", "level");
            fs::create_directory("inside");
            const console::files::ScratchDirectory inner("kvcheck-import");
            inner.add_file("zed.obr", "picture");
            [[maybe_unused]] const ssize_t told = ::write(ready[1], "r", 1);
            // Never returns, so no destructor can remove the directories in place of the signal
            // handling.
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        // Waits until both directories exist. The parent has closed its own write end, so a child
        // that dies early gives 0 bytes here instead of a hang.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(std::distance(fs::directory_iterator(temporary.path()), fs::directory_iterator()), 2);
        ::kill(child, signal_number);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child must still die of the signal itself, not exit normally after cleaning up.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number);
        EXPECT_EQ(std::distance(fs::directory_iterator(temporary.path()), fs::directory_iterator()), 0);
    }
}

}  // namespace
