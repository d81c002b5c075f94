#pragma once
// Runs a program to its end, as a test of the real executable, and collects what it printed.
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
    int exitCode = -1;  // -1 when it could not run or was killed
    std::string out;
    std::string err;
};

// Runs `program` with `args`; `environment` adds to (or, with an empty value, removes from) the
// test's own environment.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& environment = {});

}  // namespace testsupport
