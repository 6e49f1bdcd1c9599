// SPDX-License-Identifier: MIT
// The writers of whole files: what is put in place, what a failure leaves,
// and that nothing is produced for a file that cannot be made at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "print/files.h"

namespace dk::print {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Folder {
    fs::path path = fs::temp_directory_path() / ("domustak-files-" + std::to_string(::getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
};

// Pieces of every size arrive whole and in order; a producer that gives up
// leaves the old file as it was and no part file beside it.
TEST(ReplaceFileBy, PutsThePiecesInPlaceWholeOrLeavesTheOldFile) {
    Folder dir;
    const fs::path target = dir.path / "out.txt";
    std::ofstream(target) << "old";
    std::string want, error;
    ASSERT_TRUE(replaceFileBy(
        target.string(),
        [&](const Put& put) {
            for (int i = 0; i < 3000; ++i) {
                const std::string piece(std::size_t(i % 97), char('a' + i % 26));
                want += piece;
                if (!put(piece)) return false;
            }
            return true;
        },
        error))
        << error;
    EXPECT_EQ(readFile(target), want);

    EXPECT_FALSE(replaceFileBy(
        target.string(), [](const Put& put) { return put("half") && false; }, error));
    EXPECT_EQ(readFile(target), want);
    for (const auto& e : fs::directory_iterator(dir.path)) EXPECT_EQ(e.path().filename(), "out.txt");
}

// A file whose folder is not there is refused with its reason before the
// producer is asked for anything (a PDF writer handed a broken sink from
// its first byte is never started).
TEST(ReplaceFileBy, AFileThatCannotBeMadeAsksTheProducerForNothing) {
    Folder dir;
    const fs::path target = dir.path / "no" / "such" / "out.pdf";
    bool asked = false;
    std::string error;
    EXPECT_FALSE(replaceFileBy(
        target.string(),
        [&](const Put&) {
            asked = true;
            return true;
        },
        error));
    EXPECT_FALSE(asked);
    EXPECT_EQ(error, "cannot write " + target.string() + ": No such file or directory");
}

}  // namespace
}  // namespace dk::print
