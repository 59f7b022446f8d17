// The processes of this program as the system sees them.
#pragma once

namespace tandel::platform {

int CurrentProcessId();
// Whether process id runs this same program now. A process id the system gave to another
// program after the editor ended does not count.
bool SameProgramRunning(int processId);
// The calling thread yields the processor to the others of the program, so that background
// work (a copy written to disk) never slows what the user waits for.
void LowerThreadPriority();

}  // namespace tandel::platform
