// SPDX-License-Identifier: MIT
// The MANIFEST and the restore journal as text, and SHA-256.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attachments/sha256.h"
#include "backup/journal.h"
#include "backup/manifest.h"
#include "data/testdir.h"

namespace dk::backup {
namespace {

using attach::sha256;
using attach::sha256File;
using testing_support::TestDir;
using testing_support::writeFile;

// The manifest is checked both as text and as a value, so a writer and a reader that agreed on a
// wrong format would still fail. The three entries cover the forms of the last field: a count, a
// count of zero, and -1, which the text shows as "-".
TEST(Manifest, WritesAndReadsBackAndRefusesAGarbledLine) {
    const Manifest m{.madeBy = "domustak-cli " DOMUSTAK_VERSION,
                     .made = "2026-01-02 03:04:05",
                     .automatic = false,
                     .entries = {{"ITEMFILE.DAT", 40960, std::string(64, 'a'), 4},
                                 {"OWNERS.DAT", 8192, std::string(64, '0'), 0},
                                 {"attachments/3f/3fa9.jpg", 12, std::string(64, 'f'), -1}}};
    const std::string text = writeManifest(m);
    EXPECT_EQ(text.substr(0, text.find('\n')), "# domustak backup, made by domustak-cli " DOMUSTAK_VERSION " on 2026-01-02 03:04:05");
    // The newlines at both ends of the needle make it match a whole line, so nothing may stand
    // before the path or after the "-".
    EXPECT_NE(text.find("\nattachments/3f/3fa9.jpg 12 " + std::string(64, 'f') + " -\n"), std::string::npos);
    std::string why;
    // An empty result is unequal to m, so this also fails when the text is refused.
    EXPECT_EQ(readManifest(text, &why), m);
    Manifest automatic = m;
    automatic.automatic = true;
    automatic.madeBy = "domustak " DOMUSTAK_VERSION;
    const std::string autoText = writeManifest(automatic);
    // The flag is carried by the word "automatic" in the first line.
    EXPECT_EQ(autoText.substr(0, autoText.find('\n')),
              "# domustak automatic backup, made by domustak " DOMUSTAK_VERSION " on 2026-01-02 03:04:05");
    EXPECT_EQ(readManifest(autoText, &why), automatic);
    // What a backup of the earlier format says reads as a backup by hand.
    const auto old = readManifest(
        "# domustak backup, made by domustak-cli " DOMUSTAK_VERSION " on 2026-01-02 03:04:05\n"
        "# file size sha256 records\nLOCATION.DAT 8192 " +
            std::string(64, 'b') + " 6\n",
        &why);
    // Stops here if nothing was read, since the lines below dereference the result.
    ASSERT_TRUE(old);
    EXPECT_FALSE(old->automatic);
    EXPECT_EQ(old->made, "2026-01-02 03:04:05");

    // One flaw each: a short hash, a fifth field, a negative size, a negative count, a size too
    // big for 64 bits, and a hash in capitals.
    for (const std::string& bad : std::vector<std::string>{
             "ITEMFILE.DAT 12 abc 4", "ITEMFILE.DAT 12 " + std::string(64, 'a') + " 4 extra",
             "ITEMFILE.DAT -12 " + std::string(64, 'a') + " 4", "ITEMFILE.DAT 12 " + std::string(64, 'a') + " -4",
             "ITEMFILE.DAT 99999999999999999999 " + std::string(64, 'a') + " 4",
             "ITEMFILE.DAT 12 " + std::string(64, 'A') + " 4"}) {
        EXPECT_FALSE(readManifest("# x\n" + bad + "\n", &why)) << bad;
        EXPECT_EQ(why, "MANIFEST line 2 is not \"file size sha256 records\"") << bad;
    }
}

TEST(Manifest, APathMustStayInsideItsFolder) {
    for (const char* good : {"ITEMFILE.DAT", "attachments/3f/3fa9.jpg", "replaced-20260102-101112/ITEMFILE.DAT-wal"})
        EXPECT_TRUE(insideFolder(good)) << good;
    // Besides paths that climb out, "./a", "a/." and "a//b" are refused although they stay inside.
    // A space is refused too, being what separates the fields of a manifest line.
    for (const char* bad : {"", "/etc/passwd", "../x", "a/../../x", "a//b", "./a", "a/", "a b", "a\tb", "a/."})
        EXPECT_FALSE(insideFolder(bad)) << bad;
}

TEST(Journal, WritesAndReadsBackAndRefusesWhatItDoesNotKnow) {
    // The order of the moves matters: the old file is set aside before the restored one takes its
    // name.
    const Journal j{.replaced = "replaced-20260102-101112",
                    .moves = {{"ITEMFILE.DAT", "replaced-20260102-101112/ITEMFILE.DAT"},
                              {"ITEMFILE.DAT.restoring", "ITEMFILE.DAT"}}};
    const std::string text = writeJournal(j);
    EXPECT_EQ(text,
              "domustak restore journal 1\n"
              "replaced replaced-20260102-101112\n"
              "move ITEMFILE.DAT replaced-20260102-101112/ITEMFILE.DAT\n"
              "move ITEMFILE.DAT.restoring ITEMFILE.DAT\n"
              "end\n");
    std::string why;
    EXPECT_EQ(readJournal(text, &why), j);
    // Cutting the last four characters removes just "end\n" and leaves whole lines, so only the
    // missing end mark shows the loss. A line after "end" counts as cut short as well.
    const struct {
        std::string text, why;
    } kBad[] = {
        {text.substr(0, text.size() - 4), "it was cut short"},
        {"domustak restore journal 2\nend\n", "it was written by a newer domustak"},
        {"hello\n", "it is not a restore journal"},
        {"domustak restore journal 1\nmove ../ITEMFILE.DAT ITEMFILE.DAT\nend\n", "its line 2 is not understood"},
        {"domustak restore journal 1\nmove /etc/passwd ITEMFILE.DAT\nend\n", "its line 2 is not understood"},
        {"domustak restore journal 1\ncopy A B\nend\n", "its line 2 is not understood"},
        {"domustak restore journal 1\nreplaced a/b\nend\n", "its line 2 is not understood"},
        {"domustak restore journal 1\nend\nmove A B\n", "it was cut short"},
    };
    for (const auto& [bad, reason] : kBad) {
        EXPECT_FALSE(readJournal(bad, &why)) << bad;
        EXPECT_EQ(why, reason) << bad;
    }
}

TEST(Sha256, KnownVectors) {
    EXPECT_EQ(sha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes leave no room in a 64-byte block for the padding byte and the 8-byte length,
    // so a second block is needed.
    EXPECT_EQ(sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    TestDir dir;
    // A million bytes are exactly 15625 blocks of 64, so the padding fills a block of its own.
    writeFile("million", std::string(1000000, 'a'));
    EXPECT_EQ(sha256File("million"), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // A file that is not there gives no hash, rather than the hash of empty input.
    EXPECT_FALSE(sha256File("absent"));
}

}  // namespace
}  // namespace dk::backup
