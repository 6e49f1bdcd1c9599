// SPDX-License-Identifier: MIT
// attach, attachments, detach, extract and prune through the real program:
// a JPEG turned by its EXIF orientation, a PNG, a HEIC and a PDF made here,
// kept byte for byte, listed, copied out, detached and pruned; bad files,
// numbers and options refused with their name and reason, on a full disk
// too, leaving the folder as it was.
#include <nlohmann/json.hpp>

#include "attachments/filesize.h"
#include "attachments/media.h"
#include "attachments/store.h"
#include "attachments/testmedia.h"
#include "cli/support.h"

namespace dk::cli::testing {
namespace {

using AttachTest = Folder;

std::set<std::string> withSixth() {
    std::set<std::string> s = kFiveFiles;
    s.insert({"ITEMDOCS.DAT", "attachments", "camera"});
    return s;
}

TEST_F(AttachTest, RoundTripOfPhotosAndAReceipt) {
    const std::string in = sub("camera");
    const std::string photo = testmedia::withOrientation(testmedia::jpeg(64, 32), 6);
    const std::string plate = testmedia::png(20, 10);
    const std::string heic = testmedia::heic(64, 32);
    const std::string receipt = testmedia::pdf(2, "RECEIPT 123");
    writeFile(in + "/IMG_0001.JPG", photo);
    writeFile(in + "/plate.png", plate);
    writeFile(in + "/receipt.pdf", receipt);
    std::vector<std::string> args{"attach", "2", "camera/IMG_0001.JPG", "camera/plate.png"};
    if (!heic.empty()) {
        writeFile(in + "/IMG_0002.HEIC", heic);
        args.push_back("camera/IMG_0002.HEIC");
    }
    Result r = runProgram(args, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    r = runProgram({"attach", "2", "camera/receipt.pdf", "--caption", "Bought at Café Nord"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string receiptSha = attach::sha256(receipt);
    EXPECT_EQ(r.out, "2\t" + std::to_string(args.size() - 1) + "\treceipt\treceipt.pdf\t" + receiptSha + "\n");
    EXPECT_EQ(listing(dir.path()), withSixth());

    // The list, as JSON: the kinds told by the content, the original names.
    r = runProgram({"attachments", "2", "--json"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const auto list = nlohmann::json::parse(r.out);
    std::vector<std::pair<std::string, std::string>> files{{"IMG_0001.JPG", photo}, {"plate.png", plate}};
    if (!heic.empty()) files.emplace_back("IMG_0002.HEIC", heic);
    files.emplace_back("receipt.pdf", receipt);
    ASSERT_EQ(list.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].first);
        EXPECT_EQ(list[i]["rin"], 2);
        EXPECT_EQ(list[i]["seq"], int(i + 1));
        EXPECT_EQ(list[i]["kind"], i + 1 == files.size() ? "receipt" : "photo");
        EXPECT_EQ(list[i]["name"], files[i].first);
        EXPECT_EQ(list[i]["size"], files[i].second.size());
        EXPECT_EQ(list[i]["sha256"], attach::sha256(files[i].second));
        // Stored as given, never recompressed.
        EXPECT_EQ(readFile(dir.path() + "/" + list[i]["file"].get<std::string>()), files[i].second);
    }
    EXPECT_EQ(list.back()["caption"], "Bought at Café Nord");
    EXPECT_EQ(list.back()["file"], "attachments/" + receiptSha.substr(0, 2) + "/" + receiptSha + ".pdf");

    // The table of every item's files.
    r = runProgram({"attachments"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "NUMBER  SEQ  KIND     CAPTION              NAME           SIZE  ADDED");
    EXPECT_NE(r.out.find("     2    1  photo                         IMG_0001.JPG"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("receipt  Bought at Café Nord  receipt.pdf"), std::string::npos) << r.out;

    // Every file of the item out into a folder, byte for byte; the photo
    // shows upright.
    r = runProgram({"extract", "2", "-o", "out"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(readFile(dir.path() + "/out/2-" + std::to_string(i + 1) + "-" + files[i].first), files[i].second);
    const attach::Pixels upright = attach::decodeUpright(dir.path() + "/out/2-1-IMG_0001.JPG");
    EXPECT_EQ(upright.width, 32);
    EXPECT_EQ(upright.height, 64);
    EXPECT_GT(upright.at(24, 16)[0], 200) << "the red block is at the top right once turned";
    EXPECT_LT(upright.at(24, 16)[2], 60);
    // Once more is refused: nothing is written over.
    r = runProgram({"extract", "2", "-o", "out"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "domustak-cli: " + dir.path() + "/out/2-1-IMG_0001.JPG: is there already; it is not written over\n");
    // One file to a name of its own.
    const std::string seq = std::to_string(files.size());
    ASSERT_EQ(runProgram({"extract", "2", seq, "-o", "the receipt.pdf"}, dir.path()).status, 0);
    EXPECT_EQ(readFile(dir.path() + "/the receipt.pdf"), receipt);

    // Detached, the photo stays until prune moves it aside.
    r = runProgram({"detach", "2", "1"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "domustak-cli: item 2 attachment 1 removed; its file stays in attachments/ until prune\n");
    EXPECT_EQ(nlohmann::json::parse(runProgram({"attachments", "--json"}, dir.path()).out).size(), files.size() - 1);
    r = runProgram({"prune"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string sha = attach::sha256(photo);
    EXPECT_EQ(r.out, "attachments/" + sha.substr(0, 2) + "/" + sha + ".jpg\n");
    EXPECT_NE(r.err.find("1 file that no item links moved into attachments/unlinked-"), std::string::npos) << r.err;
    std::string moved;
    for (const std::string& name : listing(dir.path() + "/attachments"))
        if (name.rfind("unlinked-", 0) == 0) moved = dir.path() + "/attachments/" + name + "/" + sha + ".jpg";
    EXPECT_EQ(readFile(moved), photo);
    r = runProgram({"prune"}, dir.path());
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "domustak-cli: every stored file is linked to an item; nothing was moved\n");
}

TEST_F(AttachTest, RefusalsNameTheFileAndLeaveTheFolderAsItWas) {
    writeFile("photo.jpg", testmedia::jpeg(8, 8));
    sub("a folder");
    writeFile("huge.bin", "");
    ASSERT_EQ(::truncate("huge.bin", attach::kMaxSize + 1), 0);
    const std::string here = dir.path() + "/";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // the start of standard error
    };
    const Case cases[] = {
        {{"attach", "9", "photo.jpg"}, 1, "domustak-cli: there is no item number 9\n"},
        {{"attach", "2", "photo.jpg", "missing.jpg"}, 1, "domustak-cli: " + here + "missing.jpg: no such file\n"},
        {{"attach", "2", "a folder"}, 1, "domustak-cli: " + here + "a folder: is a folder\n"},
        {{"attach", "2", "huge.bin"}, 1, "domustak-cli: " + here + "huge.bin: is larger than 100 MB\n"},
        {{"attach", "2", "photo.jpg", "--kind", "picture"},
         2,
         "domustak-cli: --kind picture: not one of photo, receipt, manual, warranty, other\n"},
        {{"attach", "2", "photo.jpg", "--caption", std::string(61, 'x')},
         2,
         "domustak-cli: --caption: longer than 60 characters\n"},
        {{"attach", "2", "photo.jpg", "--caption", "€ 12"},
         2,
         "domustak-cli: --caption: has characters that code page 437 lacks\n"},
        {{"attach", "0", "photo.jpg"}, 2, "domustak-cli: no item can have the number 0\n"},
        {{"attach", "2"}, 2, "FILE is required"},
        {{"detach", "2", "1"}, 1, "domustak-cli: item 2 has no attachment 1\n"},
        {{"extract", "2", "-o", "out"}, 1, "domustak-cli: item 2 has no attachments\n"},
        {{"extract", "3", "-o", "out"}, 1, "domustak-cli: there is no item number 3\n"},
        {{"attachments", "3"}, 1, "domustak-cli: there is no item number 3\n"},
    };
    const std::set<std::string> before = listing(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const Result r = call(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(listing(dir.path()), before);
    }
    // An inventory without attachments is the five files, whatever is asked.
    EXPECT_EQ(call({"attachments"}).err, "domustak-cli: no item has attachments\n");
    EXPECT_EQ(call({"attachments", "--json"}).out, "[]\n");
    EXPECT_EQ(call({"prune"}).status, 0);
    EXPECT_EQ(listing(dir.path()), before);
    // A manual given its kind.
    ASSERT_EQ(call({"attach", "4", "photo.jpg", "--kind", "MANUAL"}).status, 0);
    EXPECT_EQ(nlohmann::json::parse(call({"attachments", "4", "--json"}).out)[0]["kind"], "manual");
}

// A disk that fills while a file is copied in: the command says so and
// nothing of the attach is left.
TEST_F(AttachTest, AFullDiskLeavesNothingHalfWritten) {
    writeFile("small.jpg", testmedia::jpeg(8, 8));
    writeFile("big.jpg", std::string("\xFF\xD8\xFF") + std::string(3 << 20, 'x'));
    const std::set<std::string> before = listing(dir.path());
    Result r;
    testing_support::withFileSizeLimit(1 << 20, [&] {
        r = runProgram({"attach", "1", "small.jpg", "big.jpg"}, dir.path());
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "domustak-cli: " + dir.path() + "/big.jpg: cannot be stored: File too large\n");
    EXPECT_EQ(listing(dir.path()), before);
    EXPECT_EQ(runProgram({"attach", "1", "small.jpg", "big.jpg"}, dir.path()).status, 0);
}

}  // namespace
}  // namespace dk::cli::testing
