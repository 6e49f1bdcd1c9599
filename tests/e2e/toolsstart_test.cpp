// SPDX-License-Identifier: MIT
// tools/start in tmux: it keeps the data in the folder it names on standard
// error (XDG_DATA_HOME/domustak, HOME/.local/share/domustak, or the folder
// it is given), never in the directory it is started from, and the build's
// output stays in its log. It builds build/, so it runs only in the build
// that tools/start itself uses, where the build has nothing left to do.
#include "tmux.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace dk::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDataFiles[] = {"LOCATION.DAT", "ITEMCATS.DAT", "OWNERS.DAT", "ITEMFILE.DAT", "HOMETEMP.DAT"};

TEST(ToolsStart, KeepsTheDataInTheFolderItNames) {
    DOMUSTAK_NEED_TMUX();
    const std::string source = DOMUSTAK_SOURCE_DIR;
    if (fs::path(DOMUSTAK_BINARY) != fs::path(source) / "build" / "domustak")
        GTEST_SKIP() << "tools/start builds " << source << "/build, not this build";
    const std::string start = shellQuote(source + "/tools/start");
    struct Case {
        const char* name;
        std::string environment;  // before the command, for env
        const char* argument;     // "" for none
        std::string folder;       // relative to the session's root
        bool made;                // made by tools/start, for this user only
    } cases[] = {
        {.name = "XDG_DATA_HOME",
         .environment = "XDG_DATA_HOME=\"$PWD/../xdg\"",
         .argument = "",
         .folder = "xdg/domustak",
         .made = true},
        {.name = "HOME",
         .environment = "-u XDG_DATA_HOME HOME=\"$PWD/../home\"",
         .argument = "",
         .folder = "home/.local/share/domustak",
         .made = true},
        {.name = "relative XDG_DATA_HOME",
         .environment = "XDG_DATA_HOME=xdg HOME=\"$PWD/../home\"",
         .argument = "",
         .folder = "home/.local/share/domustak",
         .made = true},
        {.name = "a folder given",
         .environment = "XDG_DATA_HOME=\"$PWD/../xdg\"",
         .argument = "inventory",
         .folder = "work/inventory",
         .made = true},
        {.name = "an existing folder given",
         .environment = "XDG_DATA_HOME=\"$PWD/../xdg\"",
         .argument = "..",
         .folder = "",
         .made = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TmuxSession s("env " + c.environment + " " + start + (*c.argument ? std::string(" ") + c.argument : ""));
        const fs::path root = fs::path(s.dir()).parent_path();
        const fs::path folder = c.folder.empty() ? root : root / c.folder;
        ASSERT_TRUE(s.waitForText("DOMUSTAK", TmuxSession::Capture::Screen, std::chrono::seconds(120)))
            << s.capture(TmuxSession::Capture::All);
        s.sendKeys({"Escape"});
        ASSERT_TRUE(s.waitForExit()) << s.capture();
        EXPECT_EQ(s.exitStatus(), 0);
        for (const char* file : kDataFiles) {
            EXPECT_TRUE(fs::is_regular_file(folder / file)) << (folder / file);
            if (folder != fs::path(s.dir())) {
                EXPECT_FALSE(fs::exists(fs::path(s.dir()) / file)) << file;
            }
        }
        if (c.made) {
            struct stat st {};
            ASSERT_EQ(::stat(folder.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0700u);
        }
        // What tools/start said before the screen, and nothing of the build.
        // (capture-pane -J: a long line the pane wrapped comes back whole)
        std::string said;
        s.tmux({"capture-pane", "-p", "-J", "-S", "-", "-t", "e2e"}, &said);
        EXPECT_NE(said.find("tools/start: the data folder is " + folder.lexically_normal().string() + "\n"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("ninja"), std::string::npos) << said;
    }
}

}  // namespace
}  // namespace dk::e2e
