// SPDX-License-Identifier: MIT
// The files kept with an item, in a real terminal (tmux at 80 x 25, which
// draws no pixels: block symbols): F6 on the item form opens ATTACHMENTS,
// Enter draws the photo over the display in block symbols with their
// colours, any key brings the window back, and Esc the form, each as it
// was, colours and all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "attachments/testmedia.h"
#include "tmux.h"

namespace dk::e2e {
namespace {

std::string cliPath() {
    const std::string binary = DOMUSTAK_BINARY;
    return binary.substr(0, binary.rfind('/')) + "/domustak-cli";
}

// A data folder with one item and a photo of it, turned by its EXIF
// orientation, made with the companion.
class Folder {
public:
    Folder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "domustak-e2e-data-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary directory");
        path = tmpl;
        std::ofstream(path + "/items.csv") << "name,category,location,owner,purchase_date,cost\n"
                                              "CHAIR,FURNITURE,OFFICE,ANNA,2024-01-01,50\n";
        std::ofstream(path + "/photo.jpg", std::ios::binary) << testmedia::withOrientation(testmedia::jpeg(160, 80), 6);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

// Block symbols (U+2580 to U+259F) in a line of the screen as tmux shows it.
int blockSymbols(const std::string& line) {
    int n = 0;
    for (std::size_t i = 0; i + 2 < line.size(); ++i)
        if (std::uint8_t(line[i]) == 0xE2 && std::uint8_t(line[i + 1]) == 0x96 && std::uint8_t(line[i + 2]) >= 0x80 &&
            std::uint8_t(line[i + 2]) <= 0x9F)
            ++n;
    return n;
}

// The foreground colours (30-37, 90-97) the SGR sequences of a capture set.
std::set<int> foregrounds(const std::string& screen) {
    std::set<int> out;
    for (std::size_t i = screen.find("\x1b["); i != std::string::npos; i = screen.find("\x1b[", i + 1)) {
        const std::size_t end = screen.find('m', i);
        if (end == std::string::npos) break;
        std::string params = screen.substr(i + 2, end - i - 2) + ";";
        for (std::size_t p = 0, q; (q = params.find(';', p)) != std::string::npos; p = q + 1) {
            const std::string n = params.substr(p, q - p);
            if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos) continue;
            const int v = std::stoi(n);
            if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) out.insert(v >= 90 ? v - 60 : v);
        }
    }
    return out;
}

// The item made and its photo attached with the companion.
void attachThePhoto(const Folder& data) {
    ASSERT_EQ(run({cliPath(), "-C", data.path, "import", "--create-lookups", data.path + "/items.csv"}), 0);
    ASSERT_EQ(run({cliPath(), "-C", data.path, "attach", "1", data.path + "/photo.jpg", "--caption", "front"}), 0);
}

// From the main menu, the item form on the chair.
void openTheItem(TmuxSession& s) {
    ASSERT_NO_FATAL_FAILURE(enterThePropertyFile(s));
    ASSERT_TRUE(s.waitForText("CHAIR")) << s.capture();
    s.sendKeys({"Down", "Enter"});
    ASSERT_TRUE(s.waitForText("Record will be Changed")) << s.capture();
}

// Whether the picture is (soon) on the screen: hundreds of block symbols.
bool pictureDrawn(TmuxSession& s) {
    for (int tries = 0; tries < 250; ++tries) {
        int cells = 0;
        for (const std::string& line : s.lines()) cells += blockSymbols(line);
        if (cells >= 400) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(Attachments, APhotoIsDrawnInBlockSymbolsAndTheScreensComeBackCellForCell) {
    DOMUSTAK_NEED_TMUX();
    Folder data;
    ASSERT_NO_FATAL_FAILURE(attachThePhoto(data));
    TmuxSession s(shellQuote(DOMUSTAK_BINARY) + " -C " + shellQuote(data.path));
    ASSERT_NO_FATAL_FAILURE(openTheItem(s));
    const std::string form = s.capture(TmuxSession::Capture::ScreenWithColours);

    s.sendKeys({"F6"});
    ASSERT_TRUE(s.waitForText("ATTACHMENTS")) << s.capture();
    ASSERT_TRUE(s.waitForText("photo     front")) << s.capture();
    const std::string window = s.capture(TmuxSession::Capture::ScreenWithColours);

    s.sendKeys({"Enter"});
    ASSERT_TRUE(s.waitForGone("ATTACHMENTS")) << s.capture();
    ASSERT_TRUE(pictureDrawn(s)) << s.capture();
    // Upright (turned a quarter), the picture is as high as the display.
    const std::vector<std::string> lines = s.lines();
    int rows = 0;
    for (const std::string& line : lines) rows += blockSymbols(line) > 0 ? 1 : 0;
    EXPECT_EQ(rows, 25) << s.capture();
    const std::set<int> colours = foregrounds(s.capture(TmuxSession::Capture::ScreenWithColours));
    for (int c : {31, 32, 34, 37}) EXPECT_TRUE(colours.count(c)) << "colour " << c;  // red, green, blue, white

    s.sendKeys({"Space"});
    ASSERT_TRUE(s.waitForText("ATTACHMENTS")) << s.capture();
    EXPECT_EQ(s.capture(TmuxSession::Capture::ScreenWithColours), window);
    s.sendKeys({"Escape"});
    ASSERT_TRUE(s.waitForGone("ATTACHMENTS")) << s.capture();
    EXPECT_EQ(s.capture(TmuxSession::Capture::ScreenWithColours), form);
}

// The window made too small while a photo is shown, then large again:
// the photo is drawn again, since the program still waits in it, and the
// next key brings the window back as it was.
TEST(Attachments, APhotoIsDrawnAgainAfterTheWindowWasTooSmall) {
    DOMUSTAK_NEED_TMUX();
    Folder data;
    ASSERT_NO_FATAL_FAILURE(attachThePhoto(data));
    TmuxSession s(shellQuote(DOMUSTAK_BINARY) + " -C " + shellQuote(data.path));
    ASSERT_NO_FATAL_FAILURE(openTheItem(s));
    s.sendKeys({"F6"});
    ASSERT_TRUE(s.waitForText("photo     front")) << s.capture();
    const std::string window = s.capture(TmuxSession::Capture::ScreenWithColours);

    s.sendKeys({"Enter"});
    ASSERT_TRUE(s.waitForGone("ATTACHMENTS")) << s.capture();
    ASSERT_TRUE(pictureDrawn(s)) << s.capture();
    const std::vector<std::string> picture = s.lines();

    s.tmux({"resize-window", "-t", "e2e", "-x", "60", "-y", "20"});
    ASSERT_TRUE(s.waitForText("enlarge it")) << s.capture();
    s.tmux({"resize-window", "-t", "e2e", "-x", "80", "-y", "25"});
    ASSERT_TRUE(s.waitForGone("enlarge it")) << s.capture();
    ASSERT_TRUE(pictureDrawn(s)) << s.capture();
    EXPECT_EQ(s.capture().find("ATTACHMENTS"), std::string::npos) << s.capture();
    EXPECT_EQ(s.lines(), picture);

    s.sendKeys({"Space"});
    ASSERT_TRUE(s.waitForText("ATTACHMENTS")) << s.capture();
    EXPECT_EQ(s.capture(TmuxSession::Capture::ScreenWithColours), window);
}

}  // namespace
}  // namespace dk::e2e
