// SPDX-License-Identifier: MIT
// The terminal backend in a real xterm of 100 x 30 under Xvfb: a list
// scrolled row by row (termprobe scroll) leaves every cell right of column
// 80 and below row 25 in the terminal's own background, pixel by pixel.
// Skipped where Xvfb, xterm or xwd is not installed.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tmux.h"

namespace dk::e2e {
namespace {

// Starts a private X server and an xterm in it, waits for the probe program to create a marker
// file, then dumps the root window with xwd and decodes the dump into an array of colours. The
// test finds the display's corner and size from the blue edges in that picture, so it depends on
// no fixed font size. The two processes are held by objects on the stack, which go away in reverse
// order: xterm ends before the server it draws on.
bool installed(const char* command) { return run({"sh", "-c", std::string("command -v ") + command}) == 0; }

// A program started in the background, ended (SIGTERM, then SIGKILL) with
// the test.
class Background {
public:
    // The argv pointers refer to the strings in args, which only have to live until posix_spawnp
    // returns.
    explicit Background(const std::vector<std::string>& args) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // A failed spawn sets the pid to -1, which started() reports and the destructor tests
        // before it signals.
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Background() {
        // The check matters because kill() with -1 would signal every process the user may signal.
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        // Up to 100 polls of 20 ms give the program about two seconds to end by itself. The
        // waitpid that succeeds also reaps it, so the return keeps SIGKILL from going to a pid no
        // longer ours.
        for (int i = 0; i < 100; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    // A copy would signal and wait for the same pid a second time.
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

template <class Done>
bool waitUntil(Done done, std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!done() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return done();
}

// A screen shot in xwd's format: a header of big-endian numbers, the
// colour map, then the pixels (32 bits each here) in the server's order.
struct Shot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

bool readXwd(const std::string& path, Shot& shot, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // i counts 32-bit words, so field(19) reads bytes 76 to 79, inside the 100 bytes required
    // before the first call.
    auto field = [&data](int i) {
        const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + 4 * i;
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    if (data.size() < 100) return why = "the shot is too short", false;
    const std::uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5),
                        byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12), red = field(14),
                        green = field(15), blue = field(16), colours = field(19);
    if (format != 2 || bitsPerPixel != 32) return why = "not a 32-bit ZPixmap", false;
    // Each colour map entry takes 12 bytes: a header of 104 bytes and 256 colours would put the
    // first pixel at 104 + 3072 = 3176.
    const std::size_t start = headerSize + std::size_t(colours) * 12;
    if (data.size() < start + std::size_t(bytesPerLine) * height) return why = "the shot is cut short", false;
    shot.width = int(width);
    shot.height = int(height);
    shot.pixels.resize(std::size_t(width) * height);
    // Shifts value and mask together until the mask's lowest bit is set: 0x123456 with mask 0xFF00
    // gives 0x34. An empty mask ends the loop at once and gives 0.
    auto channel = [](std::uint32_t v, std::uint32_t mask) {
        while (mask && !(mask & 1)) {
            mask >>= 1;
            v >>= 1;
        }
        return (v & mask) & 0xFF;
    };
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            // Rows are stepped by bytesPerLine, not 4 * width, since a row may be padded.
            const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + start + y * bytesPerLine + 4 * x;
            // Order 0 means lowest byte first: 56 34 12 00 reads as 0x00123456.
            const std::uint32_t v = byteOrder == 0
                                        ? std::uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24
                                        : std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
            shot.pixels[std::size_t(y) * width + x] = channel(v, red) << 16 | channel(v, green) << 8 | channel(v, blue);
        }
    return true;
}

TEST(Xterm, AScrolledListLeavesEverythingOutsideTheDisplayInTheTerminalsBackground) {
    for (const char* command : {"Xvfb", "xterm", "xwd"})
        if (!installed(command)) GTEST_SKIP() << command << " is not installed";
    const std::string dir = (std::filesystem::temp_directory_path() / ("domustak-xterm-" + std::to_string(getpid())));
    std::filesystem::create_directories(dir);
    // Spreads test processes over displays :50 to :449; pid 12345 gets 50 + 345 = :395.
    const int number = 50 + getpid() % 400;
    const std::string display = ":" + std::to_string(number);
    Background server({"Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-br"});
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)); }))
        << "Xvfb did not start on " << display;

    // Must match xterm's -bg below.
    constexpr std::uint32_t kBackground = 0x123456;
    const std::string done = dir + "/done";
    Background terminal(
        {"xterm",   "-display", display, "-geometry", "100x30+0+0",       "-b",  "0",  "+sb", "-bg",
         "#123456", "-fg",      "white", "-fa",       "DejaVu Sans Mono", "-fs", "10", "-e",  toolPath("termprobe"),
         "scroll",  done});
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(done); })) << "termprobe did not run in xterm";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // for xterm to draw what it was sent

    const std::string file = dir + "/shot.xwd";
    ASSERT_EQ(run({"xwd", "-display", display, "-root", "-silent", "-out", file}), 0);
    Shot shot;
    std::string why;
    ASSERT_TRUE(readXwd(file, shot, why)) << why;

    // The window stands at the top left, inside a border of its own, on
    // the black root window. The display's size in pixels: row 1 is blue
    // across its 80 columns, column 1 blue down its 25 rows.
    int left = 0, top = 0;
    // Walks the diagonal past the black border; one pixel of border gives left = top = 1.
    while (top < 8 && shot.at(left, top) == 0) {
        ++left;
        ++top;
    }
    const std::uint32_t blue = shot.at(left, top);
    ASSERT_NE(blue, kBackground);
    ASSERT_NE(blue, 0u);
    int width = 0, height = 0;
    while (left + width < shot.width && shot.at(left + width, top) == blue) ++width;
    while (top + height < shot.height && shot.at(left, top + height) == blue) ++height;
    // Division drops a remainder, which the equality checks below catch: 645 / 80 is 8, but 8 * 80
    // is 640.
    const int cellWidth = width / 80, cellHeight = height / 25;
    ASSERT_GT(cellWidth, 3);
    ASSERT_GT(cellHeight, 7);
    ASSERT_EQ(width, cellWidth * 80);
    ASSERT_EQ(height, cellHeight * 25);
    ASSERT_LE(left + 100 * cellWidth, shot.width);
    ASSERT_LE(top + 30 * cellHeight, shot.height);
    // Beside the display a row starts at its right edge, below it at column 0. With cells of 8 x
    // 17, y = 424 checks x from 640 and y = 425 from 0, both up to 799.
    for (int y = 0; y < 30 * cellHeight; ++y)
        for (int x = y < height ? width : 0; x < 100 * cellWidth; ++x)
            ASSERT_EQ(shot.at(left + x, top + y), kBackground)
                << "cell " << y / cellHeight + 1 << "," << x / cellWidth + 1 << " (pixel " << x << "," << y << ")";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dk::e2e
