// SPDX-License-Identifier: MIT
// export never writes over the data, by any name of it, and replaces an
// output file whole or not at all.
#include <sys/resource.h>

#include <csignal>

#include "cli/support.h"

namespace dk::cli::testing {
namespace {

using ExportSafetyTest = Folder;

// Maps the relative path of each regular file below dir to its bytes, so comparing two results
// shows a file changed, added or removed. A link to a file is followed and listed with its
// target's bytes; folders and dangling links are left out.
std::map<std::string, std::string> contents(const std::string& dir) {
    std::map<std::string, std::string> all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file()) all[e.path().lexically_relative(dir).string()] = readFile(e.path().string());
    return all;
}

TEST_F(ExportSafetyTest, NoNameOfTheDataIsWrittenOver) {
    namespace fs = std::filesystem;
    // A backup beside the data, a backup folder being read, and other names
    // of the data files.
    fs::create_directories("backups/20260101-120000");
    fs::copy_file("OWNERS.DAT", "backups/20260101-120000/OWNERS.DAT");
    writeFile("backups/20260101-120000/MANIFEST", "manifest\n");
    fs::create_directories("old");
    for (const std::string& f : kFiveFiles) fs::copy_file(f, "old/" + f);
    writeFile("old/MANIFEST", "manifest\n");
    fs::create_directories("elsewhere");
    // A link's target is resolved from the folder the link is in, so the ../ leads from elsewhere/
    // to the data file.
    fs::create_symlink("../ITEMFILE.DAT", "elsewhere/link.csv");
    // The target need not exist for this to matter: writing through the link would create a log
    // beside the data file. The refusal must therefore name the target without being able to open
    // it.
    fs::create_symlink("../ITEMFILE.DAT-wal", "elsewhere/dangling.csv");
    // A hard link has no target path to follow; only the file's identity (device and inode) tells
    // that this is the data file.
    fs::create_hard_link("ITEMFILE.DAT", "elsewhere/hard.csv");
    fs::create_hard_link("backups/20260101-120000/MANIFEST", "elsewhere/manifest.csv");
    // A backup made by hand outside the data folder.
    ASSERT_EQ(runProgram({"backup", "elsewhere/bk"}, dir.path()).status, 0);
    // The attachments' links and a stored file (stand-ins: only their names
    // and their inodes count here).
    writeFile("ITEMDOCS.DAT", "links\n");
    fs::create_directories("attachments/3f");
    writeFile("attachments/3f/3fa9.jpg", "photo\n");
    fs::create_hard_link("attachments/3f/3fa9.jpg", "elsewhere/photo.csv");
    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    // Each case gives the arguments and a part of the message: the path as it was typed, then what
    // it really is. For the backup in elsewhere/bk the expected text stops at the slash, where an
    // absolute path begins that differs with the test's folder.
    const Case cases[] = {
        {{"export", "-o", "ITEMFILE.DAT"}, "ITEMFILE.DAT: it is the data file ITEMFILE.DAT"},
        {{"export", "--format", "json", "-o", "elsewhere/../OWNERS.DAT"},
         "elsewhere/../OWNERS.DAT: it is the data file OWNERS.DAT"},
        {{"export", "-o", dir.path() + "/LOCATION.DAT"}, "/LOCATION.DAT: it is the data file LOCATION.DAT"},
        {{"export", "-o", "ITEMFILE.DAT-wal"},
         "ITEMFILE.DAT-wal: it is ITEMFILE.DAT-wal, the log of the data file ITEMFILE.DAT"},
        {{"export", "-o", "HOMETEMP.DAT-journal"},
         "HOMETEMP.DAT-journal: it is HOMETEMP.DAT-journal, the log of the data file HOMETEMP.DAT"},
        {{"export", "-o", "elsewhere/link.csv"}, "elsewhere/link.csv: it is the data file ITEMFILE.DAT"},
        {{"export", "-o", "elsewhere/dangling.csv"},
         "elsewhere/dangling.csv: it is ITEMFILE.DAT-wal, the log of the data file ITEMFILE.DAT"},
        {{"export", "-o", "elsewhere/hard.csv"}, "elsewhere/hard.csv: it is the data file ITEMFILE.DAT"},
        {{"export", "-o", "backups/20260101-120000/OWNERS.DAT"},
         "backups/20260101-120000/OWNERS.DAT: it is in the data folder's backups/"},
        {{"export", "-o", "backups/new.csv"}, "backups/new.csv: it is in the data folder's backups/"},
        {{"export", "-o", "elsewhere/manifest.csv"},
         "elsewhere/manifest.csv: it is another name of backups/20260101-120000/MANIFEST, a file of a backup"},
        {{"-C", "old", "export", "-o", "old/ITEMFILE.DAT"}, "old/ITEMFILE.DAT: it is the data file ITEMFILE.DAT"},
        {{"-C", "old", "export", "-o", "old/MANIFEST"}, "old/MANIFEST: it is the MANIFEST of the backup being read"},
        {{"export", "--format", "xlsx", "-o", "ITEMFILE.DAT"}, "ITEMFILE.DAT: it is the data file ITEMFILE.DAT"},
        {{"export", "--list", "owners", "-o", "OWNERS.DAT"}, "OWNERS.DAT: it is the data file OWNERS.DAT"},
        {{"export", "-o", "ITEMDOCS.DAT"}, "ITEMDOCS.DAT: it is the data file ITEMDOCS.DAT"},
        {{"export", "-o", "ITEMDOCS.DAT-wal"},
         "ITEMDOCS.DAT-wal: it is ITEMDOCS.DAT-wal, the log of the data file ITEMDOCS.DAT"},
        {{"export", "-o", "attachments/3f/3fa9.jpg"}, "attachments/3f/3fa9.jpg: it is in the data folder's attachments/"},
        {{"export", "-o", "attachments/new.csv"}, "attachments/new.csv: it is in the data folder's attachments/"},
        {{"export", "-o", "elsewhere/photo.csv"},
         "elsewhere/photo.csv: it is another name of attachments/3f/3fa9.jpg, an attached file"},
        {{"export", "-o", "elsewhere/bk/ITEMFILE.DAT"}, "elsewhere/bk/ITEMFILE.DAT: it is in the backup /"},
        {{"export", "--format", "json", "-o", "elsewhere/bk/MANIFEST"}, "elsewhere/bk/MANIFEST: it is in the backup /"},
        {{"export", "-o", "elsewhere/bk/new.csv"}, "elsewhere/bk/new.csv: it is in the backup /"},
    };
    // Taken once, after all the setup, so that each refused export is measured against the same
    // state.
    const auto before = contents(dir.path());
    for (const Case& c : cases) {
        // The output path is the last argument in every case, so it names the case that fails.
        SCOPED_TRACE(c.args.back());
        const Result r = runProgram(c.args, dir.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("; nothing was written\n"), std::string::npos) << r.err;
        // The whole tree is compared, not just the named target, so a new file left elsewhere in
        // the folder fails the case too.
        EXPECT_EQ(contents(dir.path()), before);
    }
    // Standard output that is a data file (opened to append, so that the
    // shell has not cut it short already) is refused too.
    const std::string items = readFile("ITEMFILE.DAT");
    // The program is spawned directly because the test needs to choose what its standard output
    // is. The actions run in the child in the order they are added.
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, (dir.path() + "/ITEMFILE.DAT").c_str(), O_WRONLY | O_APPEND,
                                     0);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // With no -C given, the folder the program starts in is the data folder, so the child must be
    // moved there.
    posix_spawn_file_actions_addchdir_np(&fa, dir.path().c_str());
    // argv wants writable char pointers, so the words are kept in strings, which must live until
    // the spawn has returned.
    std::string bin = DOMUSTAK_CLI_BINARY, sub = "export";
    char* argv[] = {bin.data(), sub.data(), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    waitpid(pid, &status, 0);
    // WIFEXITED comes first: the exit code means something only if the program ended by itself,
    // and a death by a signal is not a refusal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_EQ(readFile("ITEMFILE.DAT"), items);
}

// A write that fails half-way (here: the file size limit, as a full disk
// would) leaves the file that was there whole, and nothing beside it.
TEST_F(ExportSafetyTest, AFailedExportLeavesTheOldFileWhole) {
    // Enough items that the export is larger than the limit.
    std::vector<ItemRow> many;
    // The notes alone come to 2000 × 100 = 200,000 bytes, well over the 64 KiB (65,536 bytes)
    // allowed to the uncompressed forms below.
    for (int i = 1; i <= 2000; ++i)
        many.push_back({i, "ITEM " + std::to_string(i), "", "", "", "KITCHEN", "KITCHEN", "ANNA", "01/02/99", 100,
                        std::string(100, 'x')});
    resetDataFiles();
    // The fixture's household is removed so that the export holds just the items made here.
    for (const std::string& f : kFiveFiles) std::filesystem::remove(f);
    fill({"KITCHEN"}, {"KITCHEN"}, {"ANNA"}, many);
    std::filesystem::create_directory("out");
    for (const char* format : {"csv", "json", "homebox", "xlsx"}) {
        SCOPED_TRACE(format);
        // Written anew for each format, as the round before ended by replacing it.
        writeFile("out/items", "the old export\n");
        // The spreadsheet is compressed: a smaller limit.
        const rlim_t size = std::string(format) == "xlsx" ? 4096 : 64 * 1024;
        // The limit is set in a child process because it lowers the hard limit too, which an
        // ordinary process cannot raise again. The parent stays unlimited for the second export.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // By default SIGXFSZ kills the process at the limit. Ignored, it lets the write fail
            // with an error, which export can then report as it would a full disk.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{size, size};
            setrlimit(RLIMIT_FSIZE, &limit);
            Result r = call({"export", "--format", format, "-o", "out/items"});
            // The exit code carries the child's verdict to the parent: 0 only if export returned 1
            // and its message begins with the expected words. _exit keeps the child from going on
            // with the test loop and from running the exit handlers or flushing the buffers it
            // shares with the parent.
            _exit(r.status == 1 && r.err.find("domustak-cli: cannot write out/items: ") == 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(readFile("out/items") == "the old export\n");
        // A single name in the folder shows that no half-written scratch file stayed behind.
        EXPECT_EQ(listing("out"), std::set<std::string>{"items"});
        // Without the limit it is replaced.
        ASSERT_EQ(call({"export", "--format", format, "-o", "out/items"}).status, 0);
        // This proves the limited run was a real trial: the finished export is larger than the
        // limit, so it could not have fitted.
        EXPECT_GT(readFile("out/items").size(), size);
        EXPECT_EQ(listing("out"), std::set<std::string>{"items"});
    }
}

}  // namespace
}  // namespace dk::cli::testing
