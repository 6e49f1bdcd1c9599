// SPDX-License-Identifier: MIT
// import under a disk that fails at each write and each sync in turn: the
// files hold all of the import or none of its items, and the message names
// exactly the lists that kept their new entries.
#include <sqlite3.h>

#include "cli/support.h"
#include "support/faultvfs.h"

namespace dk::cli::testing {
namespace {

using ImportFaultTest = Folder;

TEST_F(ImportFaultTest, AFailedImportSaysWhichListsKeptTheirEntries) {
    faultvfs::install();
    writeFile("new.csv",
              "name,category,location,owner,purchase_date,cost\n"
              "HOSE,GARDEN,SHED,ANNA,2020-01-01,10\n"
              "RAKE,GARDEN,SHED,OLE,2020-01-01,12\n");
    const std::string csv = call({"export"}).out;
    const std::map<std::string, std::string> added{{"categories", "GARDEN"}, {"locations", "SHED"}, {"owners", "OLE"}};
    std::set<std::string> seen;  // the messages met
    for (faultvfs::Call kind : {faultvfs::Call::Write, faultvfs::Call::Sync}) {
        for (long nth = 1;; ++nth) {
            SCOPED_TRACE(std::string(faultvfs::nameOf(kind)) + " " + std::to_string(nth));
            resetDataFiles();
            for (const std::string& f : kFiveFiles) std::filesystem::remove(f);
            household();
            faultvfs::arm({kind, nth, kind == faultvfs::Call::Sync ? SQLITE_IOERR_FSYNC : SQLITE_IOERR_WRITE});
            const Result r = call({"import", "new.csv", "--create-lookups"});
            faultvfs::disarm();
            const bool fired = faultvfs::fired();
            // What each list holds now.
            std::vector<std::string> kept;
            for (const auto& [name, entry] : added)
                if (call({"export", "--list", name}).out.find(entry) != std::string::npos) kept.push_back(name);
            const std::string now = call({"export"}).out;
            // A failure after the last commit (the log written back at the
            // end) loses nothing: the import is whole.
            if (r.status == 0) {
                EXPECT_EQ(kept.size(), 3u);
                EXPECT_NE(now.find(",RAKE,"), std::string::npos);
                if (!fired) break;
                continue;
            }
            ASSERT_TRUE(fired);
            ASSERT_EQ(r.status, 1) << r.out;
            EXPECT_EQ(now, csv) << "no item may be imported when the import fails";
            std::string expected = "; nothing was imported\n";
            if (kept.size() == 1)
                expected = "; no item was imported, but the new entries of the " + kept[0] + " list were kept\n";
            if (kept.size() == 2)
                expected = "; no item was imported, but the new entries of the " + kept[0] + " and " + kept[1] +
                           " lists were kept\n";
            if (kept.size() == 3)
                expected = "; no item was imported, but the new entries of the " + kept[0] + ", " + kept[1] + " and " +
                           kept[2] + " lists were kept\n";
            EXPECT_TRUE(r.err.ends_with(expected)) << r.err;
            seen.insert(expected);
            ASSERT_LT(nth, 500);
        }
    }
    // The sweep met a failure before any list was kept and after some were.
    EXPECT_TRUE(seen.count("; nothing was imported\n"));
    EXPECT_GE(seen.size(), 2u);
}

}  // namespace
}  // namespace dk::cli::testing
