#include "tests/support/Process.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/files/Files.hpp"

namespace testsupport {
namespace {

std::string readAndRemove(const std::string& path) {
    std::string text = files::readFile(path).value_or("");
    std::filesystem::remove(path);
    return text;
}

std::string temporaryFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessiva3-process-XXXXXX").string();
    int fd = mkstemp(pattern.data());
    if (fd >= 0) close(fd);
    return pattern;
}

}  // namespace

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& environment) {
    ProcessResult result;
    // Output goes to files, so a chatty child never blocks on a full pipe.
    std::string outPath = temporaryFile(), errPath = temporaryFile();
    pid_t child = fork();
    if (child == 0) {
        int out = open(outPath.c_str(), O_WRONLY | O_TRUNC);
        int err = open(errPath.c_str(), O_WRONLY | O_TRUNC);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        for (const auto& [name, value] : environment) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.out = readAndRemove(outPath);
    result.err = readAndRemove(errPath);
    return result;
}

}  // namespace testsupport
