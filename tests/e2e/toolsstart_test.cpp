// SPDX-License-Identifier: MIT
// tools/start in tmux: it keeps the data in the folder it names on standard
// error (XDG_DATA_HOME/domustak, HOME/.local/share/domustak, or the folder
// it is given), never in the directory it is started from, and the build's
// output stays in its log. It builds build/, so it runs only in the build
// that tools/start itself uses, where the build has nothing left to do.
// And tools/start on a source tree of its own, whose configure and build
// fail on purpose: what it shows last, and what it leaves behind.
#include "tmux.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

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

// A source tree that tools/start builds in seconds: its own tools/start,
// the presets, a tools/setup that has nothing to install, and a program
// named domustak that says where it was started.
class FakeSource {
public:
    FakeSource() {
        std::string dir = (fs::temp_directory_path() / "domustak-start-XXXXXX").string();
        if (!mkdtemp(dir.data())) throw std::runtime_error("cannot make a temporary directory");
        root_ = dir;
        fs::create_directories(root_ / "src" / "tools");
        const fs::path source = DOMUSTAK_SOURCE_DIR;
        fs::copy_file(source / "tools" / "start", root_ / "src" / "tools" / "start");
        fs::copy_file(source / "CMakePresets.json", root_ / "src" / "CMakePresets.json");
        write("tools/setup", "#!/bin/sh\nexit 0\n");
        fs::permissions(root_ / "src" / "tools" / "setup", fs::perms::owner_all);
        write("main.cpp",
              "#include <cstdio>\n#include <cstring>\n#include <unistd.h>\n"
              "int main(int argc, char** argv) {\n"
              "    if (argc == 3 && std::strcmp(argv[1], \"-C\") == 0 && chdir(argv[2]) != 0) return 1;\n"
              "    char d[4096]; std::printf(\"fake domustak in %s\\n\", getcwd(d, sizeof d));\n"
              "}\n");
        for (const char* name : {"one.cpp", "two.cpp", "three.cpp"}) write(name, "int unused_" + std::string(1, name[1]) + ";\n");
    }
    ~FakeSource() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    FakeSource(const FakeSource&) = delete;
    FakeSource& operator=(const FakeSource&) = delete;

    void write(const std::string& name, const std::string& text) {
        std::ofstream(root_ / "src" / name, std::ios::trunc) << text;
    }
    void cmakeLists(const std::string& extra) {
        write("CMakeLists.txt",
              "cmake_minimum_required(VERSION 3.22)\nproject(fake CXX)\n" + extra +
                  "add_executable(domustak main.cpp one.cpp two.cpp three.cpp)\n"
                  "add_executable(domustak-cli main.cpp)\n"
                  "set_target_properties(domustak domustak-cli PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})\n");
    }
    // Runs tools/start on the data folder data/; gives its exit status and
    // what it wrote (the lines of both streams).
    int start(std::vector<std::string>* lines) {
        std::string out;
        int status = run({"sh", "-c", "exec " + shellQuote((root_ / "src" / "tools" / "start").string()) + " " +
                                          shellQuote(data().string()) + " 2>&1 </dev/null"},
                         &out);
        lines->clear();
        std::size_t from = 0, nl;
        while ((nl = out.find('\n', from)) != std::string::npos) {
            lines->push_back(out.substr(from, nl - from));
            from = nl + 1;
        }
        if (from < out.size()) lines->push_back(out.substr(from));
        return status;
    }
    fs::path data() const { return root_ / "data"; }
    fs::path log() const { return root_ / "src" / "build" / "start.log"; }

private:
    fs::path root_;
};

// Whether what tools/start said ends with CMake's error: the message among
// the last lines, and after it only CMake's own lines (none of ninja's).
bool endsWithCMakeError(const std::vector<std::string>& said, const std::string& message) {
    std::size_t at = said.size();
    for (std::size_t i = said.size(); i-- > 0;)
        if (said[i].find(message) != std::string::npos) {
            at = i;
            break;
        }
    if (at == said.size() || said.size() - at > 8 || at == 0 || !said[at - 1].starts_with("CMake Error")) return false;
    bool incomplete = false;
    for (std::size_t i = at + 1; i < said.size(); ++i) {
        if (said[i].starts_with("ninja") || said[i].starts_with("FAILED") || said[i].starts_with("tools/start")) return false;
        incomplete = incomplete || said[i] == "-- Configuring incomplete, errors occurred!";
    }
    return incomplete;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

// The lines of the log from the first "FAILED:" to the next line of ninja's
// own (a progress line, another failure, or "ninja: ...").
std::vector<std::string> firstFailure(const fs::path& log) {
    std::ifstream in(log);
    std::vector<std::string> block;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (inside && (line.starts_with("[") || line.starts_with("FAILED: ") || line.starts_with("ninja: "))) break;
        if (line.starts_with("FAILED: ")) inside = true;
        if (inside) block.push_back(line);
    }
    return block;
}

TEST(ToolsStart, EndsAFailedBuildWithItsFirstErrorAndMakesNoDataFolder) {
    FakeSource tree;
    std::vector<std::string> said;

    // A configure that fails: CMake's error comes last.
    tree.cmakeLists("message(FATAL_ERROR \"no configure today\")\n");
    EXPECT_EQ(tree.start(&said), 1);
    EXPECT_TRUE(endsWithCMakeError(said, "no configure today")) << joined(said);
    EXPECT_FALSE(fs::exists(tree.data()));

    // Fixed, but two sources do not compile: the configure runs again (the
    // folder has a CMakeCache.txt and no build.ninja), and what is shown last
    // is the first failure of the log with the compiler's error, none of
    // ninja's lines after it.
    tree.cmakeLists("");
    tree.write("two.cpp", "#error two does not compile\n");
    tree.write("three.cpp", "#error three does not compile\n");
    tree.write("one.cpp", "#warning one warns\nint unused_o;\n");
    EXPECT_EQ(tree.start(&said), 1);
    const std::string all = joined(said);
    EXPECT_EQ(all.find("build.ninja"), std::string::npos) << all;
    const std::vector<std::string> first = firstFailure(tree.log());
    ASSERT_FALSE(first.empty()) << all;
    ASSERT_GE(said.size(), first.size());
    EXPECT_EQ(std::vector<std::string>(said.end() - std::ptrdiff_t(first.size()), said.end()), first) << all;
    EXPECT_NE(joined(first).find("does not compile"), std::string::npos) << joined(first);
    EXPECT_EQ(all.find("ninja: build stopped"), std::string::npos) << all;
    EXPECT_EQ(all.find("one warns"), std::string::npos) << all;
    EXPECT_FALSE(fs::exists(tree.data()));

    // Fixed: the program starts on the folder, made now.
    tree.write("two.cpp", "int unused_w;\n");
    tree.write("three.cpp", "int unused_h;\n");
    EXPECT_EQ(tree.start(&said), 0) << joined(said);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "fake domustak in " + tree.data().string());
    EXPECT_TRUE(fs::is_directory(tree.data()));

    // A change that breaks the configure the build runs again: CMake's error
    // comes last, not ninja's.
    tree.cmakeLists("message(FATAL_ERROR \"no configure tomorrow\")\n");
    EXPECT_EQ(tree.start(&said), 1);
    EXPECT_TRUE(endsWithCMakeError(said, "no configure tomorrow")) << joined(said);
}

}  // namespace
}  // namespace dk::e2e
