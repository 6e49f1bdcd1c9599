// SPDX-License-Identifier: MIT
// F6 on the item form: the ATTACHMENTS window over the form, cell by cell;
// its keys (Ins with the file name completed by Tab, Enter, Del and its
// confirm, F1, Esc back to the form as it was); a picture drawn over the
// display and the display drawn again after it, a photo turned upright by
// its EXIF orientation; F6 on an item not yet saved.
#include <filesystem>
#include <string>
#include <vector>

#include "attachments/links.h"
#include "attachments/store.h"
#include "attachments/testmedia.h"
#include "case_name.h"
#include "data/testdir.h"
#include "golden.h"
#include "items/attachwindow.h"
#include "items/browse_session.h"
#include "term/miniterm.h"

namespace dk::testing_support {
namespace {

const KeyCode kF6 = key::F(6);

class AttachWindowTest : public BrowseSession {
protected:
    void SetUp() override {
        BrowseSession::SetUp();
        fillLookups();
        hb.setToday(day(3, 7, 1993));
        // The display and the cursor at every key read.
        hb.onRead = [this](int) {
            shots.push_back(hb.screen());
            cursors.emplace_back(hb.cursorRow(), hb.cursorCol());
        };
    }
    void TearDown() override {
        attach::closeLinks();
        BrowseSession::TearDown();
    }

    // Item 42, stored, in the buffer and current, as a browse leaves it.
    static void storeTv() {
        ITEMFILE.CLEAR();
        HIF.ITEMNAME = "TV";
        HIF.ITEMCATEGORY = "APPLIANCES";
        HIF.OWNERNAME = "ANN";
        HIF.ITEMLOCATION = "ATTIC";
        HIF.PURCHASEDATE = day(3, 7, 1993);
        HIF.ITEMCOST = Money(34999);
        HIF.RIN = 42;
        ITEMFILE.ADD();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    }
    static void reload() {
        ITEMFILE.CLEAR();
        HIF.RIN = 42;
        ITEMFILE.GET(HIF.AUTONUMBER);
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    }
    // A file told by its first bytes, of exactly that size.
    static void makeFile(const std::string& name, std::string_view head, std::size_t size) {
        std::string bytes(head);
        bytes.resize(size, 'x');
        writeFile(name, bytes);
    }
    static void attachThree() {
        makeFile("photo.jpg", "\xFF\xD8\xFF", 2'500);
        makeFile("manual.pdf", "%PDF-1.4\n", 1'234'567);
        makeFile("plate.txt", "SN 1234\n", 45'678);
        attach::attachFiles(42,
                            {{.path = "photo.jpg", .caption = "FRONT OF THE TV"},
                             {.path = "manual.pdf"},
                             {.path = "plate.txt", .caption = "SERIAL PLATE"}},
                            day(3, 7, 1993));
        clearError();
        attach::closeLinks();
        reload();
    }
    static std::vector<attach::Link> links() {
        EXPECT_TRUE(attach::openLinks(false));
        std::vector<attach::Link> out = attach::linksOf(42);
        attach::closeLinks();
        return out;
    }
    void runForm(ProcedureName procedure, int action) {
        ACTIONCODE = std::int16_t(action);
        run(procedure);
    }

    std::vector<std::pair<int, int>> cursors;
};

// ---- The window, cell by cell -----------------------------------------------------

// The window with its list, the bar on a row of it (1 the first), exactly
// over the form's box whose top is in that row (ITEMVIEW's one higher);
// the form shows around it (untouched: '.').
golden::Screen windowOver(const std::vector<std::string>& listRows, int bar = 1, int top = 4) {
    golden::Screen g{top,
                     3,
                     {"┌─────────────────────────────────────────────────────────────────────────┐",
                      "│  F-1 = HELP                    ATTACHMENTS                   ESC = EXIT │",
                      "│  RIN      42                                                            │",
                      "├─────────────────────────────────────────────────────────────────────────┤",
                      "│  Kind      Caption                                       Size   Added   │"},
                     {},
                     {{'y', 0x1E}, {'r', 0x74}, {'w', 0x1F}, {'g', 0x71}, {'b', 0x1F}, {'s', 0x08}, {'z', 0x00}}};
    for (std::size_t i = 0; i < 11; ++i)
        g.text.push_back(i < listRows.size()
                             ? listRows[i]
                             : "│                                                                         │");
    for (const char* r : {"├────────────────────────┬───────────────────────┬────────────────────────┤",
                          "│   INS = ADD file       │  ENTER = SHOW file    │  DEL = REMOVE file     │",
                          "└────────────────────────┴───────────────────────┴────────────────────────┘", ""})
        g.text.emplace_back(r);
    const std::string bars(75, 'y');
    g.attrs = {bars + "z", std::string(27, 'y') + std::string(21, 'r') + std::string(27, 'y') + "s",
               std::string(23, 'y') + std::string(30, 'w') + std::string(22, 'y') + "s", bars + "s", bars + "s"};
    for (int r = 0; r < 11; ++r) g.attrs.push_back("y" + std::string(73, 'g') + "ys");
    // The bar one cell in from both sides of the list.
    if (!listRows.empty()) g.attrs[std::size_t(4 + bar)] = "yg" + std::string(71, 'b') + "gys";
    for (int r = 0; r < 3; ++r) g.attrs.push_back(bars + "s");
    g.attrs.push_back("z" + std::string(75, 's'));
    return g;
}

const std::vector<std::string> kThreeRows{
    "│  photo     FRONT OF THE TV                             2.4 KB   3/07/93 │",
    "│  receipt   manual.pdf                                  1.2 MB   3/07/93 │",
    "│  other     SERIAL PLATE                               44.6 KB   3/07/93 │",
};

class WindowScreen : public AttachWindowTest, public ::testing::WithParamInterface<Variant> {};

// F6 opens the window over the form; Esc puts the form back as it was,
// cell for cell, with the cursor where it stood, in the field it was in.
TEST_P(WindowScreen, OverTheFormAndTheFormBackAsItWas) {
    const Variant& v = GetParam();
    storeTv();
    attachThree();
    keys({key::Ins});  // insert mode
    type("LED ");      // an edit in the item name, kept across the window
    keys({kF6, key::Esc, key::Esc});
    runForm(v.procedure, 2);
    ASSERT_EQ(shots.size(), 8u);
    const Cells& form = at(5);
    EXPECT_TRUE(golden::matches(at(6), windowOver(kThreeRows, 1, 4 - v.shift), &form));
    // Exactly over the form's box: its top border where the form's is, no
    // second border above it.
    EXPECT_EQ(rowOf(at(6), 4 - v.shift).substr(2, 75), rowOf(form, 4 - v.shift).substr(2, 75));
    EXPECT_EQ(rowOf(at(6), 3 - v.shift), rowOf(form, 3 - v.shift));
    EXPECT_EQ(at(7), form) << "the form comes back cell for cell";
    EXPECT_EQ(cursors[7], cursors[5]) << "the cursor where it stood, after the edit";
    EXPECT_EQ(cursors[5], std::make_pair(8 - v.shift, 21));
    EXPECT_EQ(textAt(at(7), 8 - v.shift, 17, 25), "LED TV") << "the edit is still there";
    EXPECT_EQ(hb.beeps(), 0);
    EXPECT_EQ(ACTIONCODE, 2);
}

// An item without files: the list is empty and waits; Enter beeps, Ins
// opens the file to add.
TEST_P(WindowScreen, AnItemWithoutFiles) {
    const Variant& v = GetParam();
    storeTv();
    keys({kF6, key::Enter, key::Esc, key::Esc});
    runForm(v.procedure, 2);
    ASSERT_EQ(shots.size(), 4u);
    EXPECT_TRUE(golden::matches(at(1), windowOver({}, 1, 4 - v.shift), &at(0)));
    EXPECT_EQ(hb.beeps(), 1);
    EXPECT_EQ(at(3), at(0));
    EXPECT_FALSE(std::filesystem::exists("ITEMDOCS.DAT")) << "looking makes no sixth file";
}

INSTANTIATE_TEST_SUITE_P(Variants, WindowScreen, ::testing::Values(kItemForm, kItemView), CaseName());

// Before its first save an item has no files: F6 beeps and the message
// line says so; the form goes on in its field, with nothing else changed.
TEST_F(AttachWindowTest, AnItemNotYetSavedIsSavedFirst) {
    for (const Variant& v : {kItemForm, kItemView}) {
        SCOPED_TRACE(v.name);
        shots.clear();
        ITEMFILE.CLEAR();
        HIF.RIN = 7;
        const int beeps = hb.beeps();
        type("LAMP");
        keys({kF6, key::CtrlEsc});
        runForm(v.procedure, 1);
        ASSERT_EQ(shots.size(), 6u);
        EXPECT_EQ(hb.beeps(), beeps + 1);
        golden::Screen message{
            6 - v.shift, 26, {"    Save the record first     "}, {std::string(30, 'w')}, {{'w', 0x1F}}};
        EXPECT_TRUE(golden::matches(at(5), message, &at(4)));
        EXPECT_EQ(textAt(at(5), 8 - v.shift, 17, 25), "LAMP");
        EXPECT_EQ(cursors[5], cursors[4]);
        EXPECT_FALSE(std::filesystem::exists("ITEMDOCS.DAT"));
    }
}

// ---- Adding a file ------------------------------------------------------------------

TEST(CompletePath, AsAShellCompletesFileNames) {
    TestDir dir;
    std::filesystem::create_directories("pics/old");
    for (const char* f : {"pics/kitchen-1.jpg", "pics/kitchen-2.jpg", "pics/garden.png", "pics/.hidden", "receipt.pdf"})
        writeFile(f, "x");
    struct Case {
        std::string typed, text;
        std::size_t matches;
    } cases[] = {
        {"pi", "pics/", 1},                     // one folder: its slash
        {"pics/g", "pics/garden.png", 1},       // one file
        {"pics/k", "pics/kitchen-", 2},         // several: as far as they agree
        {"pics/kitchen-", "pics/kitchen-", 2},  // nothing more to add
        {"pics/o", "pics/old/", 1},
        {"pics/x", "pics/x", 0},         // none
        {"pics/.h", "pics/.hidden", 1},  // hidden names only when asked for
        {"pics/", "pics/", 4},
        {"nowhere/a", "nowhere/a", 0},
        {"r", "receipt.pdf", 1},
        {dir.path() + "/rec", dir.path() + "/receipt.pdf", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const Completion got = completePath(c.typed);
        EXPECT_EQ(got.text, c.text);
        EXPECT_EQ(got.matches.size(), c.matches);
    }
}

// Ins asks for the file: Tab completes its name (a beep where several or
// no names fit), Enter goes on to the caption, and the file is added with
// the kind its content tells; the bar stands on it.
TEST_F(AttachWindowTest, InsAddsAFileWhoseNameTabCompletes) {
    storeTv();
    std::filesystem::create_directories("pics");
    writeFile("pics/kitchen-1.jpg", testmedia::jpeg(16, 16));
    writeFile("pics/kitchen-2.jpg", testmedia::jpeg(16, 16));
    writeFile("pics/garden.png", testmedia::png(16, 16));
    keys({kF6, key::Ins});
    type("pi");
    keys({key::Tab});  // pics/
    type("k");
    keys({key::Tab});  // pics/kitchen- and a beep
    type("x");
    keys({key::Tab});  // pics/kitchen-x: nothing fits, a beep
    keys({key::Backspace});
    type("2");
    keys({key::Tab, key::Enter});  // pics/kitchen-2.jpg
    type("by the sink");
    keys({key::Enter, key::Esc, key::Esc});
    runForm(proc::ITEMFORM, 2);
    EXPECT_EQ(hb.beeps(), 2);
    const std::vector<attach::Link> got = links();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, "kitchen-2.jpg");
    EXPECT_EQ(got[0].caption, "BY THE SINK");
    EXPECT_EQ(got[0].kind, attach::Kind::Photo);
    // The file name as Tab left it, the cursor after it.
    const golden::Screen dialog{
        16,
        3,
        {"┌─────────────────────────────── ADD A FILE ──────────────────────────────┐",
         "│  File     pics/                                                         │",
         "│  Caption                                                                │",
         "│                                                                         │",
         "├────────────────────────┬───────────────────────┬────────────────────────┤",
         "│   TAB = complete name  │  ENTER = next field   │  F-10 = ADD file       │",
         "└────────────────────────┴───────────────────────┴────────────────────────┘", ""},
        {std::string(75, 'y') + "z", "yg" + std::string(10, 'g') + std::string(60, 'f') + "ggys",
         "yg" + std::string(10, 'g') + std::string(60, 'e') + "ggys", "ygg" + std::string(70, 'r') + "gys",
         std::string(75, 'y') + "s", std::string(75, 'y') + "s", std::string(75, 'y') + "s",
         "z" + std::string(75, 's')},
        {{'y', 0x1E}, {'g', 0x71}, {'r', 0x74}, {'e', 0x70}, {'f', 0x0F}, {'s', 0x08}, {'z', 0x00}}};
    EXPECT_TRUE(golden::matches(at(5), dialog, &at(1)));
    EXPECT_EQ(cursors[5], std::make_pair(17, 20));
    EXPECT_EQ(textAt(at(7), 17, 15, 60), "pics/kitchen-");
    EXPECT_EQ(textAt(at(9), 17, 15, 60), "pics/kitchen-x");
    // Back in the list, the bar on the new file.
    const Cells& list = shots.at(shots.size() - 2);
    EXPECT_EQ(textAt(list, 9, 6, 50), "photo     BY THE SINK") << rowOf(list, 9);
    EXPECT_EQ(textAt(list, 9, 69, 7), "3/07/93") << rowOf(list, 9);
    EXPECT_EQ(list[std::size_t(8 * kCols + 4)].attr, 0x1F);
}

// A file that cannot be attached is refused on the dialog's message line,
// with its name and the reason; nothing is added.
TEST_F(AttachWindowTest, AFileThatCannotBeAddedIsNamedWithTheReason) {
    storeTv();
    std::filesystem::create_directories("pics");
    keys({kF6, key::Ins});
    type("pics");
    keys({key::Enter});                    // a folder
    keys({key::Esc, key::Esc, key::Esc});  // the name kept as refused: out of the dialog, the window, the form
    runForm(proc::ITEMFORM, 2);
    EXPECT_EQ(textAt(at(7), 19, 6, 70), "pics: is a folder");
    EXPECT_EQ(hb.beeps(), 1);
    EXPECT_FALSE(std::filesystem::exists("ITEMDOCS.DAT"));
}

// ---- Removing a file -------------------------------------------------------------------

// Del asks as the program asks before a delete: "Press Enter to Delete" on
// the message line; another key beeps and waits, Esc keeps the file, Enter
// removes its link (the stored file stays until it is pruned).
TEST_F(AttachWindowTest, DelRemovesAfterEnterAndEscKeeps) {
    storeTv();
    attachThree();
    const std::string manual = attach::storedPath(links()[1].sha256).value();
    keys({kF6, key::Down, key::Del, 'x', key::Esc});  // kept
    keys({key::Del, key::Enter});                     // the manual's link removed
    keys({key::Esc, key::Esc});
    runForm(proc::ITEMFORM, 2);
    ASSERT_EQ(shots.size(), 9u);
    const golden::Screen asking{6, 26, {"    Press Enter to Delete     "}, {std::string(30, 'w')}, {{'w', 0x1F}}};
    EXPECT_TRUE(golden::matches(at(3), asking, &at(2)));
    EXPECT_EQ(at(4), at(3)) << "a key other than Enter beeps and the question stays";
    EXPECT_EQ(at(5), at(2)) << "Esc keeps the file: the list as it was";
    EXPECT_EQ(hb.beeps(), 1);
    EXPECT_TRUE(golden::matches(at(7), windowOver({kThreeRows[0], kThreeRows[2]}, 2), &at(0)))
        << "the bar on the file after the one removed, which is the last";
    const std::vector<attach::Link> left = links();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].name, "photo.jpg");
    EXPECT_EQ(left[1].name, "plate.txt");
    EXPECT_TRUE(std::filesystem::exists(manual)) << "the file stays until it is pruned";
}

// ---- F1 ---------------------------------------------------------------------------------------

// F1 shows the window's help page over it; any way it is closed, the
// window comes back cell for cell with the bar where it was.
TEST_F(AttachWindowTest, F1ShowsTheHelpPageAndTheWindowComesBack) {
    storeTv();
    attachThree();
    for (const int action : {2, 3}) {
        SCOPED_TRACE(action);
        shots.clear();
        reload();
        keys({kF6, key::Down, key::F1, key::Esc, key::F1, key::Enter, key::Esc, key::Esc});
        runForm(proc::ITEMFORM, action);
        EXPECT_EQ(hb.keysLeft(), 0u);
        const Cells& window = at(2);
        const golden::Screen page{4,
                                  11,
                                  {"╔══════════════════════════════════════════════════════════╗",
                                   "║ FILES KEPT WITH THIS ITEM: photos, receipts, manuals,    ║",
                                   "║ warranties and any other file, shown or listed here.     ║",
                                   "║                                                          ║",
                                   "║  ○ ADD a file:     Press the INSert key, type the file's ║",
                                   "║                    name (TAB completes it as you type)   ║",
                                   "║                    and a caption if you want one, then   ║",
                                   "║                    press ENTER.                          ║",
                                   "║                                                          ║",
                                   "║  ○ SHOW a file:    Use the ↑ or ↓ keys to highlight it   ║",
                                   "║                    and press ENTER.  Any key returns.    ║",
                                   "║                                                          ║",
                                   "║  ○ REMOVE a file:  Highlight it and press DELete, then   ║",
                                   "║                    ENTER to remove it from this item.    ║",
                                   "║                    Press ESCape to keep it.              ║",
                                   "║                                                          ║",
                                   "╚══════════════════════════════════════════════════════════╝"},
                                  {},
                                  {{'f', 0x0E}, {'t', 0x20}, {'s', 0x08, golden::kKept}}};
        golden::Screen want = page;
        want.attrs.push_back(std::string(60, 'f'));
        for (int r = 1; r <= 15; ++r) want.attrs.push_back("f" + std::string(58, 't') + "fs");
        want.attrs.push_back(std::string(60, 'f') + "s");
        want.attrs.push_back(".." + std::string(59, 's'));
        want = golden::withText(want, 19, 23, " Press ESCape to clear help screen ");
        want = golden::withInk(want, 19, 23, 35, {'p', 0x0E});
        // Beneath the page the window, its bar drawn as the bar it left.
        Cells beneath = window;
        for (int col = 5; col <= 75; ++col) beneath[std::size_t(9 * kCols + col - 1)].attr = 0x71;
        EXPECT_TRUE(golden::matches(at(3), want, &beneath));
        EXPECT_EQ(at(4), window) << "closed with Esc";
        EXPECT_EQ(at(6), window) << "closed with Enter";
        EXPECT_EQ(hb.beeps(), 0);
    }
}

// ---- Showing a file ------------------------------------------------------------------------

// The colour a cell of block symbols shows at its middle, as a PC colour
// without its brightness (4 red, 2 green, 1 blue, 7 white), or -1.
int middleColour(const MiniTerm::Glyph& g) {
    if (g.ch == U'\u2588') return g.fg & 7;
    if (g.ch == U' ') return g.bg & 7;
    if ((g.fg & 7) == (g.bg & 7)) return g.fg & 7;
    return -1;
}

constexpr int kRed = 4, kGreen = 2, kBlue = 1, kWhite = 7;

// A photo drawn over the display in block symbols: the four blocks of
// colour of the pictures the tests make, turned upright by the EXIF
// orientation, each where it belongs; any key, and every cell of the
// display is drawn again as it was.
TEST_F(AttachWindowTest, APhotoIsDrawnUprightInBlockSymbolsAndTheDisplayComesBack) {
    struct Case {
        int orientation;
        int topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {1, kRed, kGreen, kBlue, kWhite},
        {6, kBlue, kRed, kWhite, kGreen},  // turned a quarter clockwise
        {3, kWhite, kBlue, kGreen, kRed},  // half a turn
        {8, kGreen, kWhite, kRed, kBlue},  // a quarter counter-clockwise
    };
    storeTv();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        shots.clear();
        hb.overlays.clear();
        writeFile("turned.jpg", testmedia::withOrientation(testmedia::jpeg(160, 80), c.orientation));
        attach::attachFiles(42, {{.path = "turned.jpg"}}, day(3, 7, 1993));
        clearError();
        attach::closeLinks();
        reload();
        keys({kF6, key::Enter, 'x', key::Esc, key::Esc});
        int presentsShowing = 0;
        hb.onRead = [&](int n) {
            shots.push_back(hb.screen());
            if (n == 2) presentsShowing = hb.presents;
        };
        runForm(proc::ITEMFORM, 2);
        ASSERT_EQ(hb.overlays.size(), 1u) << "block symbols leave nothing to take away";
        EXPECT_EQ(at(3), at(1)) << "the window comes back cell for cell";
        EXPECT_GT(hb.presents, presentsShowing) << "every cell drawn again after the key";
        MiniTerm term;
        term.feed(hb.overlays[0]);
        EXPECT_TRUE(term.unknown.empty());
        // The picture's cells: not black; block symbols or blanks only.
        int top = kRows + 1, bottom = 0, left = kCols + 1, right = 0;
        for (int r = 1; r <= kRows; ++r)
            for (int col = 1; col <= kCols; ++col) {
                const MiniTerm::Glyph& g = term.at(r, col);
                ASSERT_TRUE(g.ch == U' ' || (g.ch >= U'\u2580' && g.ch <= U'\u259F')) << r << "," << col;
                if (g.ch == U' ' && g.bg <= 0) continue;
                top = std::min(top, r), bottom = std::max(bottom, r);
                left = std::min(left, col), right = std::max(right, col);
            }
        ASSERT_LT(top, bottom);
        const bool upright = c.orientation >= 5;
        // 160 x 80 pixels in cells twice as high as wide: as wide as the
        // display when as stored (80 x 20 cells), as high upright (25 x 25).
        EXPECT_EQ(bottom - top + 1, upright ? 25 : 20) << top << "-" << bottom;
        EXPECT_EQ(right - left + 1, upright ? 25 : 80) << left << "-" << right;
        const int r1 = top + (bottom - top) / 4, r2 = bottom - (bottom - top) / 4;
        const int c1 = left + (right - left) / 4, c2 = right - (right - left) / 4;
        EXPECT_EQ(middleColour(term.at(r1, c1)), c.topLeft);
        EXPECT_EQ(middleColour(term.at(r1, c2)), c.topRight);
        EXPECT_EQ(middleColour(term.at(r2, c1)), c.bottomLeft);
        EXPECT_EQ(middleColour(term.at(r2, c2)), c.bottomRight);
        attach::openLinks(false);
        attach::detach(42, attach::linksOf(42).front().seq);
        attach::closeLinks();
    }
}

// Where the terminal draws pixels, the picture goes as kitty's graphics or
// as sixels at the picture's first cell; kitty's image is deleted before
// the cells are drawn again. The terminal is asked once.
TEST_F(AttachWindowTest, KittyAndSixelTerminalsGetPixels) {
    struct Case {
        Graphics::Mode mode;
        std::string_view starts;
        std::size_t overlays;
    } cases[] = {
        {Graphics::Mode::Kitty, "\x1b_G", 2},
        {Graphics::Mode::Sixels, "\x1bP", 1},
    };
    storeTv();
    for (const Case& c : cases) {
        shots.clear();
        hb.overlays.clear();
        hb.graphicsAsked = 0;
        hb.graphicsAnswer = {.mode = c.mode, .cellWidth = 8, .cellHeight = 16};
        writeFile("photo.png", testmedia::png(64, 64));
        attach::attachFiles(42, {{.path = "photo.png"}}, day(3, 7, 1993));
        clearError();
        attach::closeLinks();
        reload();
        keys({kF6, key::Enter, 'x', key::Esc, key::Esc});
        runForm(proc::ITEMFORM, 2);
        EXPECT_EQ(hb.graphicsAsked, 1);
        ASSERT_EQ(hb.overlays.size(), c.overlays);
        const std::string& drawn = hb.overlays[0];
        EXPECT_TRUE(drawn.starts_with("\x1b[0m\x1b[H\x1b[2J")) << "the area blanked first";
        EXPECT_NE(drawn.find(c.starts), std::string::npos);
        EXPECT_EQ(drawn.find("\x1b[25;"), std::string::npos) << "the last row is kept free: no scroll";
        if (c.overlays == 2) {
            EXPECT_EQ(hb.overlays[1], "\x1b_Ga=d\x1b\\");
        }
        EXPECT_EQ(at(3), at(1));
        attach::openLinks(false);
        attach::detach(42, attach::linksOf(42).front().seq);
        attach::closeLinks();
    }
}

// A file that is no picture shows its details and where it is kept; so
// does a picture that cannot be read, with the reason.
TEST_F(AttachWindowTest, OtherFilesShowTheirDetailsAndFullPath) {
    storeTv();
    attachThree();
    writeFile("broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "not really");
    attach::attachFiles(42, {{.path = "broken.png"}}, day(3, 7, 1993));
    clearError();
    attach::closeLinks();
    reload();
    keys({kF6, key::End, key::Up, key::Enter, key::Esc, key::Down, key::Enter, 'x', key::Esc, key::Esc});
    runForm(proc::ITEMFORM, 2);
    const std::vector<attach::Link> all = links();
    const std::string where =
        std::filesystem::absolute(attach::storedPath(all[2].sha256).value()).lexically_normal().string();
    const Cells& details = at(4);
    EXPECT_NE(rowOf(details, 12).find(cp437::fromUtf8("─ FILE KEPT WITH THE ITEM ─")), std::string::npos);
    EXPECT_EQ(textAt(details, 13, 16, 20), "other");
    EXPECT_EQ(textAt(details, 14, 16, 60), "SERIAL PLATE");
    EXPECT_EQ(textAt(details, 15, 16, 60), "plate.txt");
    EXPECT_EQ(textAt(details, 16, 16, 20), "45,678 bytes");
    EXPECT_EQ(textAt(details, 16, 61, 7), "3/07/93");
    EXPECT_EQ(textAt(details, 18, 16, 60) + textAt(details, 19, 16, 60) + textAt(details, 20, 16, 60),
              where.substr(0, 180));
    EXPECT_EQ(textAt(details, 22, 31, 24), " Press any key to go on");
    EXPECT_EQ(at(5), at(3)) << "Esc: the window as it was";
    const Cells& broken = at(7);
    EXPECT_EQ(textAt(broken, 15, 16, 60), "broken.png");
    EXPECT_NE(textAt(broken, 21, 6, 70), "") << "why it is not drawn";
    EXPECT_EQ(at(8), at(6)) << "any key: the window as it was";
    EXPECT_TRUE(hb.overlays.empty());
}

}  // namespace
}  // namespace dk::testing_support
