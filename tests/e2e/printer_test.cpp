// SPDX-License-Identifier: MIT
// Printing in a real terminal without a PRN: the printout goes to the
// system's print spooler as a PDF, here a fake lpstat and lp first on
// PATH, which note what they were given.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>

#include "tmux.h"

namespace dk::e2e {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Printer, WithoutPrnThePrintoutGoesToTheSpoolerAsAPdf) {
    DOMUSTAK_NEED_TMUX();
    std::string t = (fs::temp_directory_path() / "domustak-lp-XXXXXX").string();
    ASSERT_NE(mkdtemp(t.data()), nullptr);
    const fs::path bin = fs::path(t) / "bin";
    fs::create_directories(bin);
    auto script = [](const fs::path& p, const std::string& body) {
        std::ofstream(p) << "#!/bin/sh\n" << body;
        fs::permissions(p, fs::perms::owner_all);
    };
    script(bin / "lpstat", "echo 'system default destination: hallway'\n");
    script(bin / "lp",
           "printf '%s\\n' \"$@\" > '" + t + "/args'\nfor a; do f=$a; done\ncp \"$f\" '" + t + "/job.pdf'\n");

    TmuxSession s("PATH=" + shellQuote(bin.string()) + ":\"$PATH\" " + shellQuote(DOMUSTAK_BINARY));
    ASSERT_TRUE(s.waitForText("Work on......  Property File")) << s.capture();
    s.sendKeys({"Up", "Enter"});  // the last item: the printed listings
    ASSERT_TRUE(s.waitForText("PRINTED LISTINGS MENU")) << s.capture();
    s.sendKeys({"Up", "Enter"});  // the last item: the worksheet
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(fs::path(t) / "job.pdf") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(fs::path(t) / "job.pdf")) << s.capture();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // lp has finished its copy
    // The job: the destination, the report's name as its title, a PDF named by the moment.
    EXPECT_TRUE(
        std::regex_match(slurp(fs::path(t) / "args"),
                         std::regex("-d\nhallway\n-t\nworksheet\n.*printouts/[0-9]{8}-[0-9]{6}-worksheet\\.pdf\n")))
        << slurp(fs::path(t) / "args");
    EXPECT_EQ(slurp(fs::path(t) / "job.pdf").rfind("%PDF-", 0), 0u);
    EXPECT_TRUE(s.waitForText("PRINTED LISTINGS MENU")) << "the menu stays as it was: " << s.capture();

    s.sendKeys({"Escape"});
    ASSERT_TRUE(s.waitForGone("PRINTED LISTINGS MENU")) << s.capture();
    s.sendKeys({"Escape"});
    ASSERT_TRUE(s.waitForExit()) << s.capture();
    EXPECT_EQ(s.exitStatus(), 0);
    // Handed over: no copy kept, nothing in the data folder but the files.
    EXPECT_FALSE(fs::exists(fs::path(s.dir()) / "PRN"));
    EXPECT_TRUE(!fs::exists(fs::path(s.dir()) / "printouts") || fs::is_empty(fs::path(s.dir()) / "printouts"));
    fs::remove_all(t);
}

}  // namespace
}  // namespace dk::e2e
