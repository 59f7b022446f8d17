// Whether a process id still runs this program: what tells a crashed editor's recovery copy
// from a running editor's.
#include "Processes.h"

#include <gtest/gtest.h>

#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tandel::platform {
namespace {

// A child running another program, until it is ended.
int startSleep() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return int(child);
}

void end(int child) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST(Processes, OnlyALiveProcessOfThisProgramCounts) {
    const int other = startSleep();
    ASSERT_GT(other, 0);
    // The child may not have reached exec yet: until then it is this program.
    for (int i = 0; i < 200 && SameProgramRunning(other); ++i) {
        ::usleep(10000);
    }
    struct Case {
        const char* what;
        int processId;
        bool running;
    };
    const Case cases[] = {
        {"this process", CurrentProcessId(), true},
        {"another program", other, false},
        {"no process id", 0, false},
        {"a negative id", -1, false},
        {"an id Linux never gives", 999999999, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SameProgramRunning(c.processId), c.running) << c.what;
    }
    end(other);
    EXPECT_FALSE(SameProgramRunning(other)) << "ended";
}

}  // namespace
}  // namespace tandel::platform
