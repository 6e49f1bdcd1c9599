// SPDX-License-Identifier: MIT
// A full disk in a real terminal (tmux at 80 x 25), made with a file size
// limit: the write that passes it fails as a write, and the program takes
// its disk-error path (the stop box, the whole message on standard error,
// exit status 1, the terminal given back) with nothing committed lost.
#include <sys/resource.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tmux.h"

namespace dk::e2e {
namespace {

// The soft file size limit, for the programs started while it is in scope
// (the tmux server and the program in its pane inherit it).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
};

const std::string kStopKeys = "Press Esc to quit program, Enter to continue";

// What the program printed on the main screen after it ended, its lines
// joined again where tmux wrapped them.
std::string printedAfterwards(TmuxSession& s) {
    std::string printed;
    s.tmux({"capture-pane", "-p", "-J", "-S", "-", "-t", "e2e"}, &printed);
    return printed;
}

// Esc in the stop box ends the program: status 1, the main screen, and
// the whole message printed there.
void expectEndedWith(TmuxSession& s, const std::string& message) {
    s.sendKeys({"Escape"});
    ASSERT_TRUE(s.waitForExit()) << s.capture();
    EXPECT_EQ(s.exitStatus(), 1);
    EXPECT_FALSE(s.alternateScreen());
    ASSERT_TRUE(s.waitForText("domustak:", TmuxSession::Capture::All)) << s.capture(TmuxSession::Capture::All);
    const std::string printed = printedAfterwards(s);
    EXPECT_NE(printed.find("domustak: " + message + "\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find(kStopKeys), std::string::npos) << "the box stayed on the main screen";
}

// 8 KiB, less than the first new file needs: its creation fails, and the
// half-made file is not left behind.
TEST(FileLimit, TheFirstFileCannotBeMade) {
    DOMUSTAK_NEED_TMUX();
    std::optional<TmuxSession> session;
    {
        FileSizeLimit limit(8 * 1024);
        session.emplace(shellQuote(DOMUSTAK_BINARY));
    }
    TmuxSession& s = *session;
    ASSERT_TRUE(s.waitForText("\"Cannot Create LOCATION.DAT")) << s.capture();
    ASSERT_TRUE(s.waitForText(kStopKeys)) << s.capture();
    // A file at the size limit is as good as a full disk: DISK FULL.
    expectEndedWith(s, "Cannot Create LOCATION.DAT" + std::string(52, ' ') + " - Error: DISK FULL");
    EXPECT_TRUE(std::filesystem::is_empty(s.dir()));
}

// 64 KiB: room for the five new files and for a few locations in the
// journal beside LOCATION.DAT. Locations are added until one can no longer
// be written; every one listed before it is in the file afterwards.
TEST(FileLimit, AWriteThatDoesNotFitEndsTheProgramAndKeepsWhatWasWritten) {
    DOMUSTAK_NEED_TMUX();
    std::optional<TmuxSession> session;
    {
        FileSizeLimit limit(64 * 1024);
        session.emplace(shellQuote(DOMUSTAK_BINARY));
    }
    TmuxSession& s = *session;
    ASSERT_TRUE(s.waitForText("Work on......  Property File")) << s.capture();
    s.sendKeys({"Down", "Down", "Enter"});  // Location File: empty, so the form opens to add
    ASSERT_TRUE(s.waitForText("Record will be Added")) << s.capture();

    std::vector<std::string> saved;
    bool stopped = false;
    for (char c = 'A'; c <= 'Z' && !stopped; ++c) {
        const std::string name = std::string("ROOM ") + c;
        if (!saved.empty()) {
            s.sendKeys({"IC"});
            ASSERT_TRUE(s.waitForText("Record will be Added")) << s.capture();
        }
        s.sendText(name);
        s.sendKeys({"Enter"});
        // Either the list shows the new entry, or the stop box came.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            const std::string screen = s.capture();
            if (screen.find(kStopKeys) != std::string::npos) {
                stopped = true;
                break;
            }
            if (screen.find("Record will be Added") == std::string::npos && screen.find(name) != std::string::npos) {
                saved.push_back(name);
                break;
            }
            ASSERT_TRUE(std::chrono::steady_clock::now() < until) << "neither " << name << " nor the stop box\n"
                                                                  << screen;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ASSERT_TRUE(stopped) << "every location fitted under the limit";
    ASSERT_FALSE(saved.empty()) << "not even the first location fitted";
    EXPECT_NE(s.capture().find("\"Error: DISK FULL Adding to LOCATION\""), std::string::npos) << s.capture();
    expectEndedWith(s, "Error: DISK FULL Adding to LOCATION");

    // The locations written before the failed one, and nothing else.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((s.dir() + "/LOCATION.DAT").c_str(), &db), SQLITE_OK);
    auto column = [db](const char* sql) {
        std::vector<std::string> values;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return std::vector<std::string>{"(failed)"};
        while (sqlite3_step(st) == SQLITE_ROW)
            values.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return values;
    };
    EXPECT_EQ(column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(column("SELECT location FROM location ORDER BY location_key, pos"), saved);
    sqlite3_close(db);
}

}  // namespace
}  // namespace dk::e2e
