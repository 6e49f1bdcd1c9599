// SPDX-License-Identifier: MIT
// An item deleted on the item form takes its links in ITEMDOCS with it;
// the files it had stay in attachments/ until they are pruned, and an
// inventory without attachments stays the five files.
#include <filesystem>
#include <fstream>

#include "attachments/links.h"
#include "attachments/store.h"
#include "items/browse_session.h"

namespace dk::testing_support {
namespace {

class DeleteLinks : public BrowseSession {
protected:
    void TearDown() override {
        attach::closeLinks();
        BrowseSession::TearDown();
    }
    static void addItem(std::int32_t rin) {
        ITEMFILE.CLEAR();
        HIF.RIN = rin;
        HIF.ITEMNAME = "ITEM " + std::to_string(rin);
        ITEMFILE.ADD();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    }
    // Item rin in the buffer and current, as the browse hands it to the form.
    static void current(std::int32_t rin) {
        ITEMFILE.CLEAR();
        HIF.RIN = rin;
        ITEMFILE.GET(HIF.AUTONUMBER);
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    }
    void deleteOnTheForm(std::int32_t rin) {
        current(rin);
        keys({key::Enter});  // at "Press Enter to Delete"
        ACTIONCODE = 3;
        run(proc::ITEMFORM);
    }
};

TEST_F(DeleteLinks, TheItemsLinksGoWithItAndItsFilesStay) {
    addItem(42);
    addItem(43);
    std::ofstream("receipt.pdf") << "%PDF-1.4 a receipt";
    std::ofstream("photo.jpg") << "\xFF\xD8\xFF a photo";
    attach::attachFiles(42, {{.path = "receipt.pdf"}, {.path = "photo.jpg"}}, 80000);
    attach::attachFiles(43, {{.path = "photo.jpg"}}, 80000);
    attach::closeLinks();
    deleteOnTheForm(42);
    EXPECT_EQ(ITEMFILE.RECORDS(), 1);
    EXPECT_EQ(hb.beeps(), 0);
    // Opened again as a plain file, without the sweep of links left without their item.
    attach::closeLinks();
    ITEMDOCS.OPEN();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    const std::vector<attach::Link> left = attach::linksOf(0);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rin, 43);
    EXPECT_EQ(attach::storedFiles().size(), 2u) << "the files stay until prune";
}

TEST_F(DeleteLinks, WithoutAttachmentsNoSixthFileIsMade) {
    addItem(7);
    deleteOnTheForm(7);
    EXPECT_EQ(ITEMFILE.RECORDS(), 0);
    EXPECT_FALSE(std::filesystem::exists(kItemDocs.diskName));
    EXPECT_FALSE(std::filesystem::exists("attachments"));
}

}  // namespace
}  // namespace dk::testing_support
