// Runs a command and prints the peak resident memory of the process it became, from the
// kernel's own accounting of the finished child.
//   bench_peak_memory COMMAND [ARG ...]   ->   "peak_rss_kib 19342 exit 0"
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s COMMAND [ARG ...]\n", argv[0]);
        return 2;
    }
    pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (child < 0 || wait4(child, &status, 0, &usage) < 0) {
        std::perror("wait");
        return 1;
    }
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("peak_rss_kib %ld exit %d\n", usage.ru_maxrss, code);
    return code == 0 ? 0 : 1;
}
