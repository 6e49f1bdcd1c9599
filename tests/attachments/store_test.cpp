// SPDX-License-Identifier: MIT
// The store of attached files and its links: each file kept once under its
// SHA-256, attached all or none, refused with its name and reason, copied
// out whole and checked, detached and pruned without losing a byte.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "attachments/filesize.h"
#include "attachments/fixture.h"
#include "attachments/testmedia.h"
#include "data/testdir.h"

namespace dk::attach {
namespace {

using testing::Folder;
using testing::readFile;
using testing::tree;
using testing::writeFile;
using testing_support::RawDb;

constexpr Day kToday = 80000;

std::vector<Link> attachAll(std::int32_t rin, const std::vector<std::string>& paths) {
    std::vector<Source> sources;
    for (const std::string& p : paths) sources.push_back({.path = p});
    return attachFiles(rin, sources, kToday);
}

// The message of the StoreError the call throws, "" when it throws none.
template <typename F>
std::string refusedWith(F&& f) {
    try {
        f();
    } catch (const StoreError& e) {
        return e.what();
    }
    return "";
}

using StoreTest = Folder;

TEST_F(StoreTest, FilesAreKeptOnceUnderTheirHashWithTheirLowerCaseExtension) {
    const std::string photo = testmedia::jpeg(16, 16), receipt = testmedia::pdf(1, "RECEIPT");
    writeFile("IMG_0001.JPG", photo);
    writeFile("Receipt.Pdf", receipt);
    writeFile("copy of the photo.jpeg", photo);
    writeFile("README", "no extension");
    const std::vector<Link> first = attachAll(2, {"IMG_0001.JPG", "Receipt.Pdf"});
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].seq, 1);
    EXPECT_EQ(first[1].seq, 2);
    EXPECT_EQ(first[0].kind, Kind::Photo);
    EXPECT_EQ(first[1].kind, Kind::Receipt);
    EXPECT_EQ(first[0].name, "IMG_0001.JPG");
    EXPECT_EQ(first[0].size, std::int64_t(photo.size()));
    EXPECT_EQ(first[0].added, kToday);
    const std::string h = sha256(photo), r = sha256(receipt);
    EXPECT_EQ(first[0].sha256, h);
    // The same photo again, for another item and for the same one: one file.
    const std::vector<Link> more = attachAll(1, {"copy of the photo.jpeg", "README"});
    attachAll(2, {"IMG_0001.JPG"});
    EXPECT_EQ(tree("attachments"),
              (std::set<std::string>{h.substr(0, 2), h.substr(0, 2) + "/" + h + ".jpg", r.substr(0, 2),
                                     r.substr(0, 2) + "/" + r + ".pdf", sha256("no extension").substr(0, 2),
                                     sha256("no extension").substr(0, 2) + "/" + sha256("no extension")}));
    EXPECT_EQ(readFile(*storedPath(h)), photo);
    EXPECT_EQ(more[1].kind, Kind::Other);
    const std::vector<Link> two = linksOf(2);
    ASSERT_EQ(two.size(), 3u);
    EXPECT_EQ(two[2].seq, 3);
    EXPECT_EQ(linksOf(0).size(), 5u);
    EXPECT_TRUE(linked(r));
}

TEST_F(StoreTest, AKindGivenIsKeptAndTheCaptionWithIt) {
    writeFile("plate.png", testmedia::png(8, 8));
    const auto added =
        attachFiles(3, {{.path = "plate.png", .kind = Kind::Warranty, .caption = "SERIAL PLATE"}}, kToday);
    closeLinks();
    ASSERT_TRUE(openLinks(false)) << ERROR();
    const std::vector<Link> links = linksOf(3);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].kind, Kind::Warranty);
    EXPECT_EQ(links[0].caption, "SERIAL PLATE");
}

TEST_F(StoreTest, BadSourcesAreRefusedByNameAndReasonBeforeAnythingIsStored) {
    writeFile("good.jpg", testmedia::jpeg(8, 8));
    ::mkdir("a folder", 0755);
    ::mkfifo("a pipe", 0644);
    {
        // One byte more than the largest, without its bytes on the disk.
        writeFile("huge.bin", "");
        ASSERT_EQ(::truncate("huge.bin", kMaxSize + 1), 0);
    }
    struct Case {
        std::string path, says;
    };
    const Case cases[] = {
        {"missing.jpg", "missing.jpg: no such file"},
        {"a folder", "a folder: is a folder"},
        {"a pipe", "a pipe: is not a regular file"},
        {"huge.bin", "huge.bin: is larger than 100 MB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusedWith([&] { attachAll(1, {"good.jpg", c.path}); }), c.says);
        EXPECT_FALSE(std::filesystem::exists("attachments")) << c.path;
        EXPECT_FALSE(std::filesystem::exists(kItemDocs.diskName)) << c.path;
    }
    EXPECT_EQ(refusedWith([&] { attachAll(9, {"good.jpg"}); }), "there is no item number 9");
    EXPECT_FALSE(std::filesystem::exists("attachments"));
    // Exactly 100 MB is taken.
    ASSERT_EQ(::truncate("huge.bin", kMaxSize), 0);
    EXPECT_EQ(refusal("huge.bin"), "");
    if (::geteuid() != 0) {
        writeFile("locked.jpg", "x");
        ::chmod("locked.jpg", 0);
        EXPECT_EQ(refusedWith([&] { attachAll(1, {"locked.jpg"}); }), "locked.jpg: cannot be read: Permission denied");
    }
}

// A disk that fills while a file is copied in: nothing of it stays, and a
// first attachment leaves the folder as the five files it was.
TEST_F(StoreTest, AFullDiskLeavesNeitherAPartFileNorTheSixthFile) {
    writeFile("big.jpg", std::string("\xFF\xD8\xFF") + std::string(3 << 20, 'x'));
    writeFile("small.jpg", testmedia::jpeg(8, 8));
    std::string said;
    testing_support::withFileSizeLimit(1 << 20, [&] {
        said = refusedWith([&] { attachAll(1, {"small.jpg", "big.jpg"}); });
    });
    EXPECT_EQ(said, "big.jpg: cannot be stored: File too large");
    EXPECT_FALSE(std::filesystem::exists("attachments")) << "the small file stored first is taken back too";
    EXPECT_FALSE(std::filesystem::exists(kItemDocs.diskName));
    // With room again the same works.
    EXPECT_EQ(attachAll(1, {"small.jpg", "big.jpg"}).size(), 2u);
}

TEST_F(StoreTest, ExtractedNamesAreSafe) {
    struct Case {
        std::string name, safe;
    };
    const Case cases[] = {
        {"IMG_0001.JPG", "4-2-IMG_0001.JPG"},
        {"../../etc/passwd", "4-2-__._etc_passwd"},
        {".hidden", "4-2-_hidden"},
        {"..", "4-2-_"},
        {"a..b...c", "4-2-a.b.c"},
        {"tab\there", "4-2-tab_here"},
        {"", "4-2-file"},
        {"caf\x82.jpg", "4-2-caf\xC3\xA9.jpg"},  // code page 437 é, in UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(extractName({.rin = 4, .seq = 2, .name = c.name}), c.safe) << c.name;
}

TEST_F(StoreTest, CopiesOutAreWholeCheckedAndNeverOverAFile) {
    const std::string photo = testmedia::jpeg(16, 16);
    writeFile("p.jpg", photo);
    const Link link = attachAll(1, {"p.jpg"})[0];
    copyOut(link, "out.jpg");
    EXPECT_EQ(readFile("out.jpg"), photo);
    writeFile("taken.jpg", "mine");
    EXPECT_EQ(refusedWith([&] { copyOut(link, "taken.jpg"); }), "taken.jpg: is there already; it is not written over");
    EXPECT_EQ(readFile("taken.jpg"), "mine");
    // A stored file changed behind the program's back is named, not copied.
    const std::string stored = *storedPath(link.sha256);
    writeFile(stored, photo.substr(0, photo.size() - 1) + "!");
    const std::string said = refusedWith([&] { copyOut(link, "tampered.jpg"); });
    EXPECT_NE(said.find("is damaged"), std::string::npos) << said;
    EXPECT_NE(said.find(stored), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists("tampered.jpg"));
    std::filesystem::remove(stored);
    EXPECT_NE(refusedWith([&] { copyOut(link, "gone.jpg"); }).find("is missing"), std::string::npos);
    // No scratch file is left beside the targets.
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

TEST_F(StoreTest, DetachKeepsTheFileAndPruneMovesOnlyWhatNoItemLinks) {
    writeFile("a.jpg", testmedia::jpeg(8, 8));
    writeFile("b.png", testmedia::png(8, 8));
    const std::vector<Link> links = attachAll(1, {"a.jpg", "b.png"});
    attachAll(2, {"a.jpg"});
    detach(1, 1);
    EXPECT_EQ(refusedWith([&] { detach(1, 1); }), "item 1 has no attachment 1");
    EXPECT_TRUE(storedPath(links[0].sha256)) << "still linked from item 2";
    detach(1, 2);
    const std::string b = *storedPath(links[1].sha256);
    writeFile("attachments/.incoming-999-1", "a copy cut short");
    const Pruned p = prune("20240102-030405");
    EXPECT_EQ(p.folder, "attachments/unlinked-20240102-030405");
    EXPECT_EQ(p.moved, (std::vector<std::string>{b, "attachments/.incoming-999-1"}));
    EXPECT_EQ(readFile(p.folder + "/" + std::filesystem::path(b).filename().string()), readFile("b.png"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(b).parent_path())) << "its empty folder goes";
    EXPECT_TRUE(storedPath(links[0].sha256));
    EXPECT_TRUE(prune("20240102-030406").moved.empty());
    // A second prune in the same second gets a folder of its own.
    detach(2, 1);
    EXPECT_EQ(prune("20240102-030405").folder, "attachments/unlinked-20240102-030405-2");
}

TEST_F(StoreTest, WithoutTheSixthFileEveryStoredFileIsUnlinked) {
    writeFile("a.jpg", testmedia::jpeg(8, 8));
    attachAll(1, {"a.jpg"});
    closeLinks();
    std::filesystem::remove(kItemDocs.diskName);
    ASSERT_FALSE(openLinks(false));
    EXPECT_EQ(ERRORCODE(), err::FileNotFound);
    EXPECT_FALSE(std::filesystem::exists(kItemDocs.diskName)) << "not made when only asked to open";
    EXPECT_EQ(prune("20240101-000000").moved.size(), 1u);
}

// The links of an item no longer there (the program stopped between the
// item's delete and its links') go when the file opens, before another
// item can be given that number; the item buffer is as it was.
TEST_F(StoreTest, OpeningRemovesLinksWhoseItemIsGone) {
    writeFile("a.jpg", testmedia::jpeg(8, 8));
    writeFile("b.jpg", testmedia::jpeg(9, 9));
    attachAll(1, {"a.jpg"});
    attachAll(3, {"a.jpg", "b.jpg"});
    closeLinks();
    HIF.RIN = 3;
    ITEMFILE.GET(HIF.AUTONUMBER);
    ITEMFILE.DELETE();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    HIF.RIN = 2;
    ITEMFILE.GET(HIF.AUTONUMBER);
    const ItemRecord kept = HIF.RECORD;
    const long at = ITEMFILE.POINTER();
    ASSERT_TRUE(openLinks(false)) << ERROR();
    EXPECT_EQ(HIF.RECORD, kept);
    EXPECT_EQ(ITEMFILE.POINTER(), at);
    const std::vector<Link> left = linksOf(0);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rin, 1);
    EXPECT_EQ(tree("attachments").size(), 4u) << "the files stay until prune";
}

TEST_F(StoreTest, RemovingAnItemsLinksLeavesTheOthersAndNeedsNoSixthFile) {
    EXPECT_TRUE(removeLinksOf(1));
    EXPECT_FALSE(std::filesystem::exists(kItemDocs.diskName));
    writeFile("a.jpg", testmedia::jpeg(8, 8));
    attachAll(1, {"a.jpg", "a.jpg"});
    attachAll(2, {"a.jpg"});
    closeLinks();
    EXPECT_TRUE(removeLinksOf(1));
    ASSERT_TRUE(ITEMDOCS.isOpen());
    ASSERT_EQ(linksOf(0).size(), 1u);
    EXPECT_EQ(linksOf(0)[0].rin, 2);
}

// The sixth file goes through the same checks at open as the five: a key
// that needs rebuilding is rebuilt, a damaged file refused.
TEST_F(StoreTest, TheSixthFileIsCheckedAtOpen) {
    writeFile("a.jpg", testmedia::jpeg(8, 8));
    attachAll(1, {"a.jpg"});
    attachAll(2, {"a.jpg"});
    closeLinks();
    {
        RawDb raw(kItemDocs.diskName);
        const std::string index =
            raw.value("SELECT name FROM sqlite_master WHERE type = 'index' AND sql LIKE '%sha256%' LIMIT 1");
        ASSERT_FALSE(index.empty());
        ASSERT_EQ(raw.exec("DROP INDEX \"" + index + "\""), "");
    }
    ASSERT_TRUE(openLinks(false)) << ERROR();
    EXPECT_EQ(linksOf(0).size(), 2u);
    EXPECT_TRUE(ITEMDOCS.VERIFY().empty());
    closeLinks();
    writeFile(kItemDocs.diskName, "not a data file at all, but long enough to look like one................");
    EXPECT_FALSE(openLinks(false));
    EXPECT_NE(ERRORCODE(), 0);
    EXPECT_NE(linksError().find("ITEMDOCS.DAT: "), std::string::npos);
}

}  // namespace
}  // namespace dk::attach
