// SPDX-License-Identifier: MIT
// Every write path of ITEMDOCS, the sixth data file, with the file system
// failing at each call in turn (support/faultsweep.h): attaching the first
// files (which makes the file) and more, detaching, the item's delete
// followed by its links', and the sweep at open. Each run says DISK ERROR
// or DISK FULL, or nothing where the program carries on without telling,
// and leaves each file as it was or as the path makes it; an attach that
// failed leaves none of its files in the store.
#include <gtest/gtest.h>

#include <filesystem>

#include "attachments/fixture.h"
#include "attachments/testmedia.h"
#include "case_name.h"
#include "support/faultsweep.h"

namespace dk::attach {
namespace {

using testing::makeFiveFiles;
using testing::tree;
using testing::writeFile;

std::vector<Link> attachAll(std::int32_t rin, const std::vector<std::string>& paths) {
    std::vector<Source> sources;
    for (const std::string& p : paths) sources.push_back({.path = p});
    return attachFiles(rin, sources, 80000);
}

// Attaches and checks the store against the outcome: every file there
// when it worked, none of those it added when it did not. The store is
// emptied after, since the sweep looks at the data files alone.
std::string attachAndCheck(std::int32_t rin, const std::vector<std::string>& paths) {
    std::string said;
    try {
        attachAll(rin, paths);
    } catch (const StoreError& e) {
        said = e.what();
    }
    for (const std::string& p : paths) {
        const auto stored = storedPath(sha256(testing::readFile(p)));
        if (said.empty())
            EXPECT_TRUE(stored) << p << " is not in the store after the attach";
        else
            EXPECT_FALSE(stored) << p << " is in the store after the attach failed";
    }
    for (const std::string& name : tree("attachments"))
        EXPECT_EQ(name.find(".incoming-"), std::string::npos) << "a scratch file is left: " << name;
    std::filesystem::remove_all("attachments");
    return said;
}

std::vector<std::string> saysOfFiles(int code) {
    if (code == 0) return {""};
    return {"ITEMDOCS.DAT: " + std::string(errorText(code)), "ITEMFILE.DAT: " + std::string(errorText(code))};
}

// Three items; item 1 with two links and item 3 with one when linked.
void makeFolder(bool linked) {
    makeFiveFiles({1, 2, 3});
    writeFile("a.jpg", testmedia::jpeg(8, 8));
    writeFile("b.pdf", testmedia::pdf(1, "RECEIPT"));
    writeFile("c.png", testmedia::png(8, 8));
    if (linked) {
        attachAll(1, {"a.jpg", "b.pdf"});
        attachAll(3, {"a.jpg"});
        std::filesystem::remove_all("attachments");
    }
    closeLinks();
}

void openItems() {
    ITEMFILE.OPEN();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
}

void openBoth() {
    openItems();
    ASSERT_TRUE(openLinks(false)) << ERROR();
}

// What the program does next: another attachment where the links are
// open, another item where they are not.
void goOn() {
    if (ITEMDOCS.isOpen()) {
        EXPECT_EQ(attachAndCheck(2, {"c.png"}), "");
    } else if (ITEMFILE.isOpen()) {
        ITEMFILE.CLEAR();
        HIF.RIN = 50;
        HIF.ITEMNAME = "ITEM 50";
        ITEMFILE.ADD();
        EXPECT_EQ(ERRORCODE(), 0) << ERROR();
    }
}

struct PathCase {
    std::string name;
    bool linked;  // the folder starts with ITEMDOCS and its links
    void (*prepare)();
    std::string (*run)();
    std::vector<std::string> (*says)(int code);
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

const PathCase kPaths[] = {
    {"the first attachments, making ITEMDOCS", false, openItems,
     [] {
         return attachAndCheck(2, {"a.jpg", "b.pdf"});
     },
     saysOfFiles},
    {"more attachments", true, openItems,
     [] {
         return attachAndCheck(1, {"c.png", "a.jpg"});
     },
     saysOfFiles},
    {"detach", true, openBoth,
     [] {
         try {
             detach(1, 2);
         } catch (const StoreError& e) {
             return std::string(e.what());
         }
         return std::string();
     },
     saysOfFiles},
    // As the item form does it: the item, then its links. The form says
    // nothing when the links fail (opening ITEMDOCS later removes them);
    // here the failure is told, so that the sweep sees the fault.
    {"an item deleted and then its links", true,
     [] {
         openItems();
         HIF.RIN = 1;
         ITEMFILE.GET(HIF.AUTONUMBER);
         ASSERT_EQ(ERRORCODE(), 0) << ERROR();
     },
     [] {
         ITEMFILE.DELETE();
         if (ERRORCODE()) return ERROR();
         return removeLinksOf(1) ? std::string() : ERROR();
     },
     [](int code) { return std::vector<std::string>{errorText(code)}; }},
    {"opening ITEMDOCS after an item went without its links", true,
     [] {
         openItems();
         HIF.RIN = 3;
         ITEMFILE.GET(HIF.AUTONUMBER);
         ITEMFILE.DELETE();
         ASSERT_EQ(ERRORCODE(), 0) << ERROR();
     },
     [] { return openLinks(false) ? std::string() : linksError(); }, saysOfFiles},
};

class LinkFaults : public ::testing::TestWithParam<PathCase> {
protected:
    void SetUp() override {
        resetDataFiles();
        closeLinks();
    }
    void TearDown() override {
        closeLinks();
        resetDataFiles();
    }
    testing::TestDir dir;
};

TEST_P(LinkFaults, EveryFaultPointEndsInTheErrorAndSoundFiles) {
    const PathCase& c = GetParam();
    faultvfs::WritePath path{
        .name = c.name,
        .files = {&ITEMFILE, &ITEMDOCS},
        .makeFiles = [&] { makeFolder(c.linked); },
        .prepare = c.prepare,
        .run = c.run,
        .says = c.says,
        .goOn = goOn,
    };
    faultvfs::sweep(path);
}

INSTANTIATE_TEST_SUITE_P(Paths, LinkFaults, ::testing::ValuesIn(kPaths), CaseName());

}  // namespace
}  // namespace dk::attach
