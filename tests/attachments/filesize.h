// SPDX-License-Identifier: MIT
// A disk that fills: the process may write files of at most `bytes`
// while the work runs (RLIMIT_FSIZE, with SIGXFSZ ignored so that a write
// beyond fails with EFBIG instead of ending the process). Programs started
// meanwhile have the same limit.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

namespace dk::testing_support {

template <typename Work>
void withFileSizeLimit(rlim_t bytes, Work&& work) {
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = bytes;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    work();
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
}

}  // namespace dk::testing_support
