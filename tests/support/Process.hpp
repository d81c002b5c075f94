#pragma once
// Runs a program to its end, as a test of the real executable, and collects what it printed.
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
    int exitCode = -1;      // -1 when it could not run or was killed
    bool timedOut = false;  // it was still running at the timeout and was killed
    std::string out;
    std::string err;
};

// Long enough for any run of the game on a loaded machine; a run still going then is a hang.
inline constexpr int kDefaultTimeoutSeconds = 120;

// Runs `program` with `args`; `environment` adds to (or, with an empty value, removes from) the
// test's own environment. A program still running after timeoutSeconds is killed, so a hang fails
// the test instead of holding up the suite.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& environment = {},
                         int timeoutSeconds = kDefaultTimeoutSeconds);

}  // namespace testsupport
