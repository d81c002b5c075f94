/*
 * Forks a child that redirects its output, adjusts its environment and executes the program, while
 * the parent polls for its end and enforces the deadline. The captured output is read back before
 * the scratch folder goes out of scope.
 */
#include "tests/support/Process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/files/Files.hpp"
#include "tests/support/TempFolder.hpp"

namespace testsupport {

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& environment, int timeoutSeconds) {
    ProcessResult result;
    // Output goes to files, so a chatty child never blocks on a full pipe.
    TempFolder scratch("process");
    const std::string outPath = scratch.file("out").string(), errPath = scratch.file("err").string();
    pid_t child = fork();
    if (child == 0) {
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // Done after the fork, so the test's own environment stays unchanged.
        for (const auto& [name, value] : environment) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        // execv does not search PATH, so the program must be given as a path. It returns only on
        // failure; _exit then skips the exit handlers and buffered output inherited from the test.
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (child > 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        pid_t done = 0;
        while ((done = waitpid(child, &status, WNOHANG)) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                result.timedOut = true;
                kill(child, SIGKILL);
                // Reaps the killed child, so no zombie remains.
                done = waitpid(child, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The child may exit by itself just before the kill, so the timeout flag is checked too
        // and the code stays -1.
        if (done == child && WIFEXITED(status) && !result.timedOut) result.exitCode = WEXITSTATUS(status);
    }
    result.out = files::readFile(outPath).value_or("");
    result.err = files::readFile(errPath).value_or("");
    return result;
}

}  // namespace testsupport
