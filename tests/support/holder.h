// SPDX-License-Identifier: MIT
// For the tests of files in use: a child process that opens files and
// holds them until it is let go, as a running program holds its files.
//
//     HoldingChild holder;
//     ASSERT_NO_FATAL_FAILURE(holder.start([&] { f.OPEN(); return ERRORCODE() == 0; }));
//     ...                                          // the child holds the file
//     ASSERT_NO_FATAL_FAILURE(holder.release());   // holder.status(): how it ended
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

namespace dk::testing_support {

class HoldingChild {
public:
    HoldingChild() = default;
    HoldingChild(const HoldingChild&) = delete;
    HoldingChild& operator=(const HoldingChild&) = delete;
    // A child still holding (the test stopped early) is let go and waited for.
    ~HoldingChild() {
        if (done_[1] >= 0) ::close(done_[1]);
        if (child_ > 0) waitpid(child_, nullptr, 0);
        for (int fd : {ready_[0], ready_[1], done_[0]})
            if (fd >= 0) ::close(fd);
    }

    // Forks the child, which runs open (true when what it is to hold is
    // open) and then waits; returns once the child says it opened them.
    void start(const std::function<bool()>& open) {
        ASSERT_EQ(pipe(ready_), 0);
        ASSERT_EQ(pipe(done_), 0);
        child_ = fork();
        ASSERT_GE(child_, 0);
        if (child_ == 0) {
            char c = open() ? 'y' : 'n';
            if (write(ready_[1], &c, 1) != 1 || read(done_[0], &c, 1) < 0) _exit(1);
            _exit(0);
        }
        char c = 0;
        ASSERT_EQ(read(ready_[0], &c, 1), 1);
        ASSERT_EQ(c, 'y');
    }

    // Lets the child go and waits for its end.
    void release() {
        const char c = 'x';
        ASSERT_EQ(write(done_[1], &c, 1), 1);
        waitpid(child_, &status_, 0);
        child_ = -1;
    }
    // The child's wait status, once released.
    int status() const { return status_; }

private:
    int ready_[2] = {-1, -1}, done_[2] = {-1, -1};
    pid_t child_ = -1;
    int status_ = 0;
};

}  // namespace dk::testing_support
