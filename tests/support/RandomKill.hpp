#pragma once
// Kills a child at a random moment of its work, for tests that check what a kill leaves on disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>

namespace testsupport {

// How long to wait before the kill: follows how long a run takes, so kills keep landing in the
// work rather than after it.
class KillWindow {
  public:
    KillWindow(double startMicroseconds, double widestMicroseconds)
        : microseconds_(startMicroseconds), widest_(widestMicroseconds) {}

    // Forks a child that runs `work` (which must not return; it exits when done), kills it after a
    // random pause within the window and reaps it. True when the kill found it still at work.
    bool killDuring(const std::function<void()>& work, std::mt19937& random) {
        const pid_t child = ::fork();
        if (child < 0) {
            ADD_FAILURE() << "cannot start a child";
            return false;
        }
        if (child == 0) {
            work();
            ::_exit(0);
        }
        ::usleep(static_cast<useconds_t>(std::uniform_real_distribution<double>(0, microseconds_)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
            microseconds_ = std::min(microseconds_ * 1.05, widest_);
            return true;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child stopped on its own";
        microseconds_ *= 0.7;
        return false;
    }

  private:
    double microseconds_, widest_;
};

}  // namespace testsupport
