#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Starts the tests' guard (TestGuard.cpp) with `args`: in a session of its
// own and as a child of no test process, so that a kill of the test's
// process tree does not reach it, with `input` as its standard input (the
// null device when -1) and nothing else of this process open, since a pipe
// of ctest's held open would keep ctest waiting.
void StartGuard(const std::vector<std::string>& args, int input = -1);

}  // namespace testsupport
