#include "Processes.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

namespace tandel::platform {
namespace {

// The program's name as the system keeps it for a process; empty when it cannot be read.
std::string programName(const std::string& process) {
    std::ifstream in("/proc/" + process + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

}  // namespace

int CurrentProcessId() {
    return int(::getpid());
}

bool SameProgramRunning(int processId) {
    if (processId <= 0) {
        return false;
    }
    if (::kill(processId, 0) != 0 && errno != EPERM) {
        return false;
    }
    const std::string name = programName(std::to_string(processId));
    // Without /proc the process counts as this program's, which keeps its files.
    return name.empty() || name == programName("self");
}

void LowerThreadPriority() {
    // Linux keeps a nice value for each thread; this one's is ten below the program's own.
    errno = 0;
    const int own = ::getpriority(PRIO_PROCESS, 0);
    if (errno == 0) {
        ::setpriority(PRIO_PROCESS, id_t(::gettid()), std::min(own + 10, 19));
    }
}

}  // namespace tandel::platform
