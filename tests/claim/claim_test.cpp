// SPDX-License-Identifier: MIT
// The claim pack as its readers get it: the PDF read back with poppler's
// tools (its pages, the cover's figures, every room's subtotal, the
// photos as the original JPEG data, turned upright, a receipt's own text,
// the bookmarks through pypdf) and the archive unpacked and checked with
// sha256sum -c; the errors: nothing chosen, a file gone or damaged, an
// output that cannot be written.
#include <fontconfig/fontconfig.h>
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "attachments/store.h"
#include "attachments/testmedia.h"
#include "cli/support.h"

namespace dk::cli::testing {
namespace {

namespace fs = std::filesystem;

// The receipts the tests make are drawn with cairo's own font choice,
// which holds fontconfig's state until it is let go.
class FontsLetGo : public ::testing::Environment {
    void TearDown() override {
        cairo_debug_reset_static_data();
        FcFini();
    }
};
[[maybe_unused]] const ::testing::Environment* const kFontsLetGo = ::testing::AddGlobalTestEnvironment(new FontsLetGo);

// Runs a tool in `dir`, its standard output and status.
Result tool(const std::vector<std::string>& args, const std::string& dir = ".") {
    const std::string outFile = fs::temp_directory_path() / ("claim-tool-" + std::to_string(::getpid()));
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, (outFile + "-err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    Result r;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&fa);
    r.out = readFile(outFile);
    r.err = readFile(outFile + "-err");
    fs::remove(outFile);
    fs::remove(outFile + "-err");
    return r;
}

std::string text(const std::string& pdf, int page = 0) {
    std::vector<std::string> args{"pdftotext", "-layout"};
    if (page) args.insert(args.end(), {"-f", std::to_string(page), "-l", std::to_string(page)});
    args.insert(args.end(), {pdf, "-"});
    return tool(args).out;
}

int pages(const std::string& pdf) {
    std::smatch m;
    const std::string info = tool({"pdfinfo", pdf}).out;
    return std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(m[1]) : -1;
}

// The rows of pdfimages -list: page, width, height, encoding.
struct Image {
    int page, width, height;
    std::string enc;
};
std::vector<Image> images(const std::string& pdf) {
    std::vector<Image> out;
    std::istringstream in(tool({"pdfimages", "-list", pdf}).out);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream f(line);
        Image i;
        std::string num, type, color, comp, bpc;
        f >> i.page >> num >> type >> i.width >> i.height >> color >> comp >> bpc >> i.enc;
        out.push_back(i);
    }
    return out;
}

class Claim : public Folder {
protected:
    void SetUp() override {
        Folder::SetUp();
        writeFile("front.jpg", testmedia::jpeg(640, 480));
        writeFile("turned.jpg", testmedia::withOrientation(testmedia::jpeg(640, 480), 6));
        writeFile("back.png", testmedia::png(200, 100));
        writeFile("receipt.pdf", testmedia::pdf(2, "RECEIPT 4711 PAID"));
        writeFile("serial.txt", "serial plate PF-12345\n");
    }

    void attachAll() {
        ASSERT_EQ(call({"attach", "2", "front.jpg", "turned.jpg", "--kind", "photo", "--caption", "Laptop"}).status, 0);
        ASSERT_EQ(call({"attach", "2", "receipt.pdf", "--kind", "receipt", "--caption", "Till receipt"}).status, 0);
        ASSERT_EQ(call({"attach", "2", "serial.txt", "--kind", "other"}).status, 0);
        ASSERT_EQ(call({"attach", "1", "back.png", "--kind", "photo"}).status, 0);
        attach::closeLinks();  // for the program started beside this one
    }
};

TEST_F(Claim, TheCoverTheScheduleAndEveryPageTellWhatThePackHolds) {
    attachAll();
    const Result r =
        call({"claim", "--household", "The Smiths", "--policy", "HX-42", "--paper", "letter", "-o", "pack.pdf"});
    ASSERT_EQ(r.status, 0) << r.err;
    const int n = pages("pack.pdf");
    // cover, schedule, 4 sections, photos of 1 (one page) and of 2 (one
    // page of two), the receipt's two pages
    EXPECT_EQ(n, 1 + 1 + 4 + 1 + 1 + 2);
    EXPECT_NE(tool({"pdfinfo", "pack.pdf"}).out.find("612 x 792 pts (letter)"), std::string::npos);

    const std::string cover = text("pack.pdf", 1);
    for (const char* want : {"The Smiths", "HX-42", "all items", "4 in 3 rooms", R"(\$2,488\.49)", "Photos  *3",
                             "Receipts  *1", "Other documents  *1"})
        EXPECT_TRUE(std::regex_search(cover, std::regex(want))) << want << " not on the cover:\n" << cover;

    // Every room's subtotal, the sums of its items; the total theirs.
    const std::string schedule = text("pack.pdf", 2);
    for (const char* want : {R"(Subtotal KITCHEN: 2 items\s+\$149\.99)", R"(Subtotal LIVING ROOM: 1 item\s+\$899\.00)",
                             R"(Subtotal OFFICE: 1 item\s+\$1,439\.50)", R"(Total: 4 items\s+\$2,488\.49)",
                             R"(LAPTOP\s+ELECTRONICS\s+X1 CARBON\s+PF-12345\s+ANNA\s+11/02/2023\s+\$1,439\.50\s+4)"})
        EXPECT_TRUE(std::regex_search(schedule, std::regex(want))) << want << " not in:\n" << schedule;

    // The header and the footer on every page, the page numbers counted
    // before the first was drawn.
    for (int p = 1; p <= n; ++p) {
        const std::string t = text("pack.pdf", p);
        EXPECT_NE(t.find("The Smiths"), std::string::npos) << "page " << p;
        EXPECT_NE(t.find("page " + std::to_string(p) + " of " + std::to_string(n)), std::string::npos) << t;
    }
    // The item's section: every field and the notes.
    const std::string all = text("pack.pdf");
    for (const char* want : {"Item 2 in OFFICE", "Serial number +PF-12345", "Colour +BLACK",
                             "Purchase date +11/02/2023", "AAAAAAAAAA", "RECEIPT 4711 PAID page 1",
                             "RECEIPT 4711 PAID page 2", "serial.txt, 22 bytes; not drawn: named by its SHA-256"})
        EXPECT_TRUE(std::regex_search(all, std::regex(want))) << want;
    EXPECT_NE(all.find("SHA-256 " + *attach::sha256File("serial.txt")), std::string::npos);
    // The fonts are in the file.
    const std::string fonts = tool({"pdffonts", "pack.pdf"}).out;
    EXPECT_TRUE(std::regex_search(fonts, std::regex(R"(DejaVuSans\s.*yes\s+yes)"))) << fonts;
    EXPECT_TRUE(std::regex_search(fonts, std::regex(R"(DejaVuSans-Bold\s.*yes\s+yes)"))) << fonts;
    const std::string info = tool({"pdfinfo", "pack.pdf"}).out;
    EXPECT_TRUE(std::regex_search(info, std::regex("Title: +Inventory claim pack: The Smiths"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Author: +The Smiths"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(Subject: +4 items worth \$2,488\.49 for policy HX-42)"))) << info;
}

TEST_F(Claim, PhotosAreTheirOwnJpegDataTurnedUpright) {
    attachAll();
    ASSERT_EQ(call({"claim", "-o", "pack.pdf", "--paper", "a4"}).status, 0);
    const std::vector<Image> list = images("pack.pdf");
    int jpegs = 0;
    for (const Image& i : list) {
        if (i.enc != "jpeg") continue;
        ++jpegs;
        EXPECT_EQ(i.width, 640);  // as stored, not decoded and made again
        EXPECT_EQ(i.height, 480);
    }
    EXPECT_EQ(jpegs, 2);
    // The PNG (drawn from its pixels) and the receipt's blocks are images too.
    EXPECT_GE(list.size(), 3u);
    // The original bytes are in the file.
    const std::string pdf = readFile("pack.pdf"), jpeg = readFile("front.jpg");
    EXPECT_NE(pdf.find(jpeg.substr(0, 4096)), std::string::npos);

    // The turned photo, seen upright: the blocks stored red, green / blue,
    // white show as blue, red / white, green after a quarter turn clockwise.
    // It is the second of the two on the laptop's page of photos.
    const int photoPage = [&] {
        for (const Image& i : list)
            if (i.enc == "jpeg") return i.page;
        return 0;
    }();
    ASSERT_GT(photoPage, 0);
    ASSERT_EQ(tool({"pdftoppm", "-r", "36", "-f", std::to_string(photoPage), "-l", std::to_string(photoPage),
                    "-singlefile", "pack.pdf", "page"})
                  .status,
              0);
    // P6 header, then the pixels.
    std::istringstream ppm(readFile("page.ppm"));
    std::string magic;
    int w = 0, h = 0, max = 0;
    ppm >> magic >> w >> h >> max;
    ppm.get();
    std::string px((std::istreambuf_iterator<char>(ppm)), std::istreambuf_iterator<char>());
    ASSERT_EQ(px.size(), std::size_t(w) * std::size_t(h) * 3);
    struct Centre {
        double x = 0, y = 0, n = 0;
    };
    // The centre of each colour's pixels in the right half of the page
    // (the second photo).
    auto centre = [&](int r, int g, int b) {
        Centre c;
        for (int y = 0; y < h; ++y)
            for (int x = w / 2; x < w; ++x) {
                const auto* p = reinterpret_cast<const unsigned char*>(&px[(std::size_t(y) * w + x) * 3]);
                if (std::abs(p[0] - r) < 60 && std::abs(p[1] - g) < 60 && std::abs(p[2] - b) < 60) {
                    c.x += x;
                    c.y += y;
                    ++c.n;
                }
            }
        if (c.n) c.x /= c.n, c.y /= c.n;
        return c;
    };
    const Centre red = centre(255, 0, 0), green = centre(0, 255, 0), blue = centre(0, 0, 255);
    ASSERT_GT(red.n, 20);
    ASSERT_GT(green.n, 20);
    ASSERT_GT(blue.n, 20);
    EXPECT_GT(red.x, blue.x + 5);  // red right of blue, on the same row
    EXPECT_NEAR(red.y, blue.y, 5);
    EXPECT_GT(green.y, red.y + 5);  // green under red
    EXPECT_NEAR(green.x, red.x, 5);
}

TEST_F(Claim, TheBookmarksAreTheRoomsAndTheirItems) {
    attachAll();
    ASSERT_EQ(call({"claim", "-o", "pack.pdf"}).status, 0);
    const Result r =
        tool({"/usr/bin/python3", "-c",
              "import sys, pypdf\n"
              "r = pypdf.PdfReader('pack.pdf')\n"
              "def walk(items, depth):\n"
              "    for o in items:\n"
              "        if isinstance(o, list): walk(o, depth + 1)\n"
              "        else: print('  ' * depth + o.title + ' @' + str(r.get_destination_page_number(o) + 1))\n"
              "walk(r.outline, 0)\n"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Sections in room order: KITCHEN (the table, the kettle), LIVING ROOM,
    // OFFICE (the laptop, its photos and the receipt after it).
    EXPECT_EQ(r.out,
              "Cover @1\n"
              "Schedule of items by room @2\n"
              "  KITCHEN @2\n"
              "  LIVING ROOM @2\n"
              "  OFFICE @2\n"
              "KITCHEN @3\n"
              "  CAFÉ TABLE ½ (item 4) @3\n"
              "  KETTLE (item 5) @4\n"
              "LIVING ROOM @5\n"
              "  SOFA, 3 SEATS (item 1) @5\n"
              "OFFICE @7\n"
              "  LAPTOP (item 2) @7\n");
}

TEST_F(Claim, TheArchiveHoldsThePackTheItemsAndTheOriginalsWithTheirSums) {
    attachAll();
    const Result r = call({"claim", "--location", "office", "--household", "The Smiths", "-o", "pack.zip"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Nothing of the making is left beside it.
    EXPECT_EQ(listing("."), (std::set<std::string>{"pack.zip", "front.jpg", "turned.jpg", "back.png", "receipt.pdf",
                                                   "serial.txt", "attachments", "ITEMDOCS.DAT", "ITEMCATS.DAT",
                                                   "ITEMFILE.DAT", "LOCATION.DAT", "OWNERS.DAT", "HOMETEMP.DAT"}));
    fs::create_directory("out");
    ASSERT_EQ(tool({"/usr/bin/python3", "-c", "import zipfile; zipfile.ZipFile('../pack.zip').extractall('.')"}, "out")
                  .status,
              0);
    const Result check = tool({"sha256sum", "-c", "SHA256SUMS"}, "out");
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(check.out,
              "claim.pdf: OK\nitems.xlsx: OK\nitems.csv: OK\nattachments/2-1-front.jpg: OK\n"
              "attachments/2-2-turned.jpg: OK\nattachments/2-3-receipt.pdf: OK\nattachments/2-4-serial.txt: OK\n"
              "README.txt: OK\n");
    EXPECT_EQ(readFile("out/attachments/2-3-receipt.pdf"), readFile("receipt.pdf"));
    // The same items in every file: the laptop alone.
    const std::string csv = readFile("out/items.csv");
    EXPECT_NE(csv.find("2,LAPTOP,X1 CARBON"), std::string::npos) << csv;
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 2) << csv;
    EXPECT_NE(text("out/claim.pdf", 1).find("items of location OFFICE"), std::string::npos);
    const Result xlsx = tool({"/usr/bin/python3", "-c",
                              "import openpyxl\n"
                              "ws = openpyxl.load_workbook('out/items.xlsx')['Items']\n"
                              "print([c.value for c in ws['B']])"});
    EXPECT_EQ(xlsx.out, "['name', 'LAPTOP', None]\n") << xlsx.err;
    const std::string readme = readFile("out/README.txt");
    for (const char* want : {"The Smiths", "items of location OFFICE", "1 item, total value $1,439.50",
                             "sha256sum -c SHA256SUMS", "(4 files)"})
        EXPECT_NE(readme.find(want), std::string::npos) << want << "\n" << readme;
}

TEST_F(Claim, AFileGoneOrDamagedIsNamedAndThePackStillMade) {
    attachAll();
    // The front photo gone, the receipt cut short.
    const std::string front = *attach::storedPath(*attach::sha256File("front.jpg"));
    const std::string receipt = *attach::storedPath(*attach::sha256File("receipt.pdf"));
    fs::remove(front);
    const Result one = call({"claim", "--from", "1/1/23", "--to", "12/31/23", "-o", "one.pdf"});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_TRUE(std::regex_search(one.err, std::regex("domustak-cli: warning: 1 attached file is missing or damaged; "
                                                      "it is named in the pack where it belongs\n"
                                                      "domustak-cli: one\\.pdf: 1 item in 1 room, \\$1,439\\.50, "
                                                      "[0-9]+ pages\n$")))
        << one.err;
    EXPECT_TRUE(std::regex_search(text("one.pdf", 1), std::regex("Items chosen +items bought from 1/01/23 to 12/31/23\n")))
        << text("one.pdf", 1);
    fs::resize_file(receipt, 300);
    const Result r = call({"claim", "-o", "pack.pdf"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("warning: item 2, attachment 1 (front.jpg): the file is missing"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("warning: item 2, attachment 3 (receipt.pdf): the file is 300 bytes"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("warning: 2 attached files are missing or damaged"), std::string::npos) << r.err;
    const std::string all = text("pack.pdf");
    // The missing photo's entry says that once, then the whole SHA-256 by
    // which it can be found; the sound ones say they are as attached.
    EXPECT_TRUE(std::regex_search(all, std::regex("front\\.jpg, [0-9,.]+ [A-Za-z]+\n\\s*MISSING OR DAMAGED: the file "
                                                  "is missing\n\\s*SHA-256 " +
                                                  *attach::sha256File("front.jpg") + "\n")))
        << all;
    EXPECT_TRUE(std::regex_search(all, std::regex("serial\\.txt, 22 bytes; not drawn: named by its SHA-256\n\\s*the "
                                                  "file is as it was attached: its SHA-256 is the one recorded\n")))
        << all;
    EXPECT_TRUE(std::regex_search(all, std::regex(R"(MISSING OR DAMAGED: the file is 300 bytes)"))) << all;
    // The other photo is still there, the receipt's pages are not.
    EXPECT_EQ(images("pack.pdf").size(), 2u);
    EXPECT_EQ(all.find("RECEIPT 4711"), std::string::npos);

    // A file changed in place, of the same size: its SHA-256 tells.
    std::string bytes = readFile("turned.jpg");
    bytes[bytes.size() - 10] ^= 0x55;
    writeFile(*attach::storedPath(*attach::sha256File("turned.jpg")), bytes);
    const Result changed = call({"claim", "-o", "pack2.pdf"});
    EXPECT_EQ(changed.status, 0);
    EXPECT_NE(changed.err.find("attachment 2 (turned.jpg): the file has changed since it was attached"),
              std::string::npos)
        << changed.err;
}

TEST_F(Claim, NothingChosenOrAWrongCommandLineMakesNothing) {
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"claim", "--owner", "anna", "--location", "living room", "-o", "p.pdf"},
         1,
         "no items to put in the claim pack: none are items of location LIVING ROOM, owner ANNA"},
        {{"claim", "--from", "1/1/24", "-o", "p.zip"}, 1, "none are items bought from 1/01/24 to 12/31/99"},
        {{"claim", "--location", "garage", "-o", "p.pdf"}, 2, "--location garage: no such location"},
        {{"claim", "-o", "p.txt"}, 2, "-o p.txt: the claim pack is a FILE.pdf or a FILE.zip"},
        {{"claim", "--paper", "legal", "-o", "p.pdf"}, 2, "--paper legal: the paper is a4 or letter"},
        {{"claim", "-o", "ITEMFILE.DAT.pdf/../ITEMFILE.DAT"}, 2, "the claim pack is a FILE.pdf"},
        {{"claim", "-o", "no/such/folder/p.pdf"}, 1, "cannot write no/such/folder/p.pdf"},
    };
    const auto before = listing(".");
    for (const auto& c : cases) {
        const Result r = call(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1] << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(listing("."), before) << c.args[1];
    }
}

// A disk that fills up: the files the program may write are limited in
// size (RLIMIT_FSIZE, with SIGXFSZ ignored, so that a write fails with
// EFBIG as on a full disk). Whatever was made is gone; the message says why.
TEST_F(Claim, AFullDiskLeavesNothingBehind) {
    attachAll();
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    for (const char* output : {"pack.pdf", "pack.zip"})
        for (const char* limit : {"2000", "20000", "60000"}) {
            const auto before = listing(".");
            const Result r =
                tool({"prlimit", std::string("--fsize=") + limit, DOMUSTAK_CLI_BINARY, "claim", "-o", output});
            EXPECT_EQ(r.status, 1) << output << " " << limit << ": " << r.err;
            EXPECT_NE(r.err.find("File too large"), std::string::npos) << output << " " << limit << ": " << r.err;
            EXPECT_EQ(listing("."), before) << output << " " << limit;
        }
    sigaction(SIGXFSZ, &old, nullptr);
}

// SIGINT, SIGTERM or SIGHUP while a long pack is made: it stops, says so,
// and leaves nothing behind.
TEST_F(Claim, AnInterruptedPackLeavesNothingBehind) {
    std::vector<ItemRow> many;
    for (int i = 0; i < 4000; ++i)
        many.push_back(
            {100 + i, "THING " + std::to_string(i), "", "", "", "KITCHEN", "KITCHEN", "ANNA", "01/02/99", 100});
    resetDataFiles();
    fill({}, {}, {}, many);
    for (const char* output : {"pack.pdf", "pack.zip"})
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
            const auto before = listing(".");
            const std::string err = "claim-err-" + std::to_string(::getpid());
            posix_spawn_file_actions_t fa;
            posix_spawn_file_actions_init(&fa);
            posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            std::string bin = DOMUSTAK_CLI_BINARY, claim = "claim", o = "-o", out = output;
            char* argv[] = {bin.data(), claim.data(), o.data(), out.data(), nullptr};
            pid_t pid = -1;
            ASSERT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv, environ), 0);
            posix_spawn_file_actions_destroy(&fa);
            ::usleep(300 * 1000);
            ::kill(pid, sig);
            int status = 0;
            waitpid(pid, &status, 0);
            const std::string said = readFile(err);
            fs::remove(err);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << output << " " << sig << ": " << said;
            EXPECT_NE(said.find("interrupted; no claim pack was made"), std::string::npos) << said;
            EXPECT_EQ(listing("."), before) << output << " " << sig;
        }
}

}  // namespace
}  // namespace dk::cli::testing
