// SPDX-License-Identifier: MIT
// export with the files kept with the items: the JSON export lists each
// item's files only where the folder has them (and is the same bytes as
// ever where it has not), the import takes such an export back and leaves
// the list, and --attachments copies the originals out under extract's
// names, checked on the way, never over a file, naming what it could not
// copy.
#include <ctime>
#include <nlohmann/json.hpp>

#include "attachments/store.h"
#include "attachments/testmedia.h"
#include "cli/support.h"

namespace dk::cli::testing {
namespace {

// The household as the JSON export has always written it.
const std::string kHouseholdJson =
    "{\n"
    "  \"format\": \"domustak\",\n"
    "  \"version\": 1,\n"
    "  \"items\": [\n"
    "    {\"rin\":1,\"name\":\"SOFA, 3 SEATS\",\"model\":\"KIVIK\",\"colour\":\"GREY\",\"serial\":\"\","
    "\"category\":\"FURNITURE\",\"location\":\"LIVING ROOM\",\"owner\":\"HOUSEHOLD\",\"purchase_date\":\"2021-03-15\","
    "\"cost\":899.0,\"notes\":\"BOUGHT WITH THE \\\"LONG\\\" COVER\"},\n"
    "    {\"rin\":2,\"name\":\"LAPTOP\",\"model\":\"X1 CARBON\",\"colour\":\"BLACK\",\"serial\":\"PF-12345\","
    "\"category\":\"ELECTRONICS\",\"location\":\"OFFICE\",\"owner\":\"ANNA\",\"purchase_date\":\"2023-11-02\","
    "\"cost\":1439.5,\"notes\":\"" +
    std::string(60, 'A') + std::string(60, 'B') +
    "\"},\n"
    "    {\"rin\":4,\"name\":\"CAFÉ TABLE ½\",\"model\":\"\",\"colour\":\"\",\"serial\":\"\","
    "\"category\":\"FURNITURE\",\"location\":\"KITCHEN\",\"owner\":\"HOUSEHOLD\",\"purchase_date\":\"1988-06-30\","
    "\"cost\":120.0,\"notes\":\"░▒▓ ÇA VA\"},\n"
    "    {\"rin\":5,\"name\":\"KETTLE\",\"model\":\"\",\"colour\":\"WHITE\",\"serial\":\"\","
    "\"category\":\"KITCHEN\",\"location\":\"KITCHEN\",\"owner\":\"ANNA\",\"purchase_date\":\"1999-01-02\","
    "\"cost\":29.99,\"notes\":\"\"}\n"
    "  ],\n"
    "  \"categories\": [\n"
    "    \"ELECTRONICS\",\n"
    "    \"FURNITURE\",\n"
    "    \"KITCHEN\"\n"
    "  ],\n"
    "  \"locations\": [\n"
    "    \"KITCHEN\",\n"
    "    \"LIVING ROOM\",\n"
    "    \"OFFICE\"\n"
    "  ],\n"
    "  \"owners\": [\n"
    "    \"ANNA\",\n"
    "    \"HOUSEHOLD\"\n"
    "  ]\n"
    "}\n";

std::string todayIso() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char s[16];
    std::strftime(s, sizeof s, "%Y-%m-%d", &tm);
    return s;
}

// The text without the files' key of each item: what it was before.
std::string withoutFiles(const std::string& json) {
    std::string out;
    std::size_t at = 0;
    while (at < json.size()) {
        std::size_t end = json.find('\n', at);
        end = end == std::string::npos ? json.size() : end + 1;
        std::string line = json.substr(at, end - at);
        if (const std::size_t p = line.find(",\"attachments\":["); p != std::string::npos) {
            const bool comma = line.ends_with("},\n");
            line = line.substr(0, p) + (comma ? "},\n" : "}\n");
        }
        out += line;
        at = end;
    }
    return out;
}

class ExportAttachmentsTest : public Folder {
protected:
    // Item 2: a photo and a text whose name must be made safe; item 5 the
    // same photo again (stored once, copied out twice).
    void attachSome() {
        const std::string in = sub("camera");
        writeFile(in + "/plate.png", plate);
        writeFile(in + "/..odd..name.txt", text);
        Result r = runProgram({"attach", "2", "camera/plate.png", "camera/..odd..name.txt", "--caption", "Serial ½"},
                              dir.path());
        ASSERT_EQ(r.status, 0) << r.err;
        r = runProgram({"attach", "5", "camera/plate.png", "--kind", "warranty"}, dir.path());
        ASSERT_EQ(r.status, 0) << r.err;
    }
    std::string stored(const std::string& bytes, const std::string& ext) {
        const std::string sha = attach::sha256(bytes);
        return dir.path() + "/attachments/" + sha.substr(0, 2) + "/" + sha + ext;
    }
    const std::string plate = testmedia::png(12, 8);
    const std::string text = "serial plate: PF-12345\n";
};

TEST_F(ExportAttachmentsTest, JsonListsEachItemsFilesOnlyWhereTheFolderHasThem) {
    Result r = runProgram({"export", "--format", "json"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kHouseholdJson);
    EXPECT_EQ(listing(dir.path()), kFiveFiles);

    attachSome();
    r = runProgram({"export", "--format", "json"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The items as they were, each with its files as the last key.
    EXPECT_EQ(withoutFiles(r.out), kHouseholdJson);
    const auto j = nlohmann::ordered_json::parse(r.out);
    const std::string today = todayIso();
    EXPECT_EQ(j["items"][0]["attachments"], nlohmann::ordered_json::array());
    EXPECT_EQ(j["items"][1]["attachments"],
              nlohmann::ordered_json::parse(R"([{"seq":1,"kind":"photo","caption":"Serial ½","name":"plate.png",)"
                                            R"("size":)" +
                                            std::to_string(plate.size()) + R"(,"sha256":")" + attach::sha256(plate) +
                                            R"(","added":")" + today +
                                            R"("},{"seq":2,"kind":"other","caption":"Serial ½",)"
                                            R"("name":"..odd..name.txt","size":)" +
                                            std::to_string(text.size()) + R"(,"sha256":")" + attach::sha256(text) +
                                            R"(","added":")" + today + R"("}])"));
    EXPECT_EQ(j["items"][2]["attachments"], nlohmann::ordered_json::array());
    ASSERT_EQ(j["items"][3]["attachments"].size(), 1u);
    EXPECT_EQ(j["items"][3]["attachments"][0]["kind"], "warranty");
    EXPECT_EQ(j["items"][3]["attachments"][0]["caption"], "");

    // The other forms and the lists do not change with the files.
    r = runProgram({"export", "--list", "owners", "--format", "json"}, dir.path());
    EXPECT_EQ(r.out, "[\"ANNA\",\"HOUSEHOLD\"]\n");
    EXPECT_EQ(runProgram({"find", "LAPTOP", "--json"}, dir.path()).out.find("attachments"), std::string::npos);

    // Once every file is detached the folder still has the sixth file, and
    // every item an empty list.
    for (const auto& [rin, seq] : {std::pair{"2", "1"}, {"2", "2"}, {"5", "1"}})
        ASSERT_EQ(runProgram({"detach", rin, seq}, dir.path()).status, 0);
    r = runProgram({"export", "--format", "json"}, dir.path());
    const auto emptied = nlohmann::json::parse(r.out);
    ASSERT_EQ(emptied["items"].size(), 4u);
    for (const auto& item : emptied["items"]) EXPECT_EQ(item["attachments"], nlohmann::json::array());
}

// The import takes its own export back with the files listed: into the
// same folder nothing changes, into an empty one the items come and the
// files do not (a restore brings those).
TEST_F(ExportAttachmentsTest, ImportingTheJsonExportWithFilesChangesNothing) {
    attachSome();
    ASSERT_EQ(runProgram({"export", "--format", "json", "-o", "all.json"}, dir.path()).status, 0);
    const std::string exported = readFile(dir.path() + "/all.json");
    ASSERT_NE(exported.find("\"attachments\":[{"), std::string::npos);
    const std::string links = runProgram({"attachments", "--json"}, dir.path()).out;
    const std::set<std::string> files = listing(dir.path());

    Result r = runProgram({"import", "all.json", "--keep-numbers"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "imported 0, skipped 4, lookups added 0\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(runProgram({"export", "--format", "json"}, dir.path()).out, exported);
    EXPECT_EQ(runProgram({"attachments", "--json"}, dir.path()).out, links);
    EXPECT_EQ(listing(dir.path()), files);

    // Without --keep-numbers every item is a repeat by its content.
    r = runProgram({"import", "all.json"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "imported 0, skipped 4, lookups added 0\n");
    EXPECT_EQ(r.err, "");

    const std::string empty = sub("empty");
    r = runProgram({"-C", "empty", "import", "all.json", "--keep-numbers"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "imported 4, skipped 0, lookups added 8\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(listing(empty), kFiveFiles);
    EXPECT_EQ(runProgram({"-C", "empty", "export", "--format", "json"}, dir.path()).out, withoutFiles(exported));
}

TEST_F(ExportAttachmentsTest, CopiesTheOriginalsOutUnderTheNamesExtractGives) {
    attachSome();
    const std::set<std::string> names{"2-1-plate.png", "2-2-_odd.name.txt", "5-1-plate.png"};

    // Alone: the files and nothing else, standard output empty.
    Result r = runProgram({"export", "--attachments", "out"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(listing(dir.path() + "/out"), names);
    EXPECT_EQ(readFile(dir.path() + "/out/2-1-plate.png"), plate);
    EXPECT_EQ(readFile(dir.path() + "/out/2-2-_odd.name.txt"), text);
    EXPECT_EQ(readFile(dir.path() + "/out/5-1-plate.png"), plate);
    // The very names extract gives.
    ASSERT_EQ(runProgram({"extract", "2", "-o", "ex"}, dir.path()).status, 0);
    ASSERT_EQ(runProgram({"extract", "5", "-o", "ex"}, dir.path()).status, 0);
    EXPECT_EQ(listing(dir.path() + "/ex"), names);

    // Beside -o: the items too, in the form asked for; an empty folder
    // that is there is taken.
    sub("empty");
    r = runProgram({"export", "--format", "json", "-o", "items.json", "--attachments", "empty"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir.path() + "/items.json"), runProgram({"export", "--format", "json"}, dir.path()).out);
    EXPECT_EQ(listing(dir.path() + "/empty"), names);
    r = runProgram({"export", "-o", "-", "--attachments", "new/deep"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, runProgram({"export"}, dir.path()).out);
    EXPECT_EQ(listing(dir.path() + "/new/deep"), names);

    // Without -o a form says nothing: it would have no place to go.
    r = runProgram({"export", "--format", "json", "--attachments", "other"}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("-o FILE"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/other"));
}

TEST_F(ExportAttachmentsTest, RefusesAFolderThatIsNotNewOrEmptyOrThatHoldsTheData) {
    attachSome();
    sub("full");
    writeFile(dir.path() + "/full/2-1-plate.png", "mine");
    writeFile(dir.path() + "/a file", "mine too");
    sub("backups/first");
    std::filesystem::create_symlink(dir.path() + "/attachments", dir.path() + "/link");
    struct Case {
        const char* folder;
        const char* says;
    };
    for (const Case& c : {Case{"full", "full: is not empty"}, Case{"a file", "a file: is not a folder"},
                          Case{"attachments", "it is in the data folder's attachments/"},
                          Case{"attachments/new", "it is in the data folder's attachments/"},
                          Case{"link/new", "it is in the data folder's attachments/"},
                          Case{"backups/new", "it is in the data folder's backups/"},
                          Case{"backups/first", "it is in the data folder's backups/"}}) {
        SCOPED_TRACE(c.folder);
        const std::set<std::string> before = listing(dir.path());
        const std::set<std::string> stored = listing(dir.path() + "/attachments");
        Result r = runProgram({"export", "-o", "items.csv", "--attachments", c.folder}, dir.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing was written"), std::string::npos) << r.err;
        // Not even the items file.
        EXPECT_EQ(listing(dir.path()), before);
        EXPECT_EQ(listing(dir.path() + "/attachments"), stored);
    }
    EXPECT_EQ(readFile(dir.path() + "/full/2-1-plate.png"), "mine");
    EXPECT_EQ(readFile(dir.path() + "/a file"), "mine too");
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/backups/new"));
}

// A stored file lost or changed is named, the others are still copied, and
// the command ends with 1; a name taken meanwhile is not written over.
TEST_F(ExportAttachmentsTest, NamesWhatItCannotCopyAndCopiesTheRest) {
    attachSome();
    writeFile(stored(text, ".txt"), "serial plate: PF-99999\n");
    const std::string sha = attach::sha256(text);
    Result r = runProgram({"export", "--attachments", "out"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "domustak-cli: item 2 attachment 2 (..odd..name.txt): attachments/" + sha.substr(0, 2) + "/" +
                         sha + ".txt is damaged (its SHA-256 is " + attach::sha256("serial plate: PF-99999\n") +
                         ", not the " + sha +
                         " recorded)\n"
                         "domustak-cli: 1 of 3 attached files could not be copied; the other 2 are in out\n");
    // No scratch file left beside the copies.
    EXPECT_EQ(listing(dir.path() + "/out"), (std::set<std::string>{"2-1-plate.png", "5-1-plate.png"}));
    EXPECT_EQ(readFile(dir.path() + "/out/5-1-plate.png"), plate);

    // The photo's stored file gone: both of its links are named.
    std::filesystem::remove(stored(plate, ".png"));
    const std::string plateSha = attach::sha256(plate);
    r = runProgram({"export", "--attachments", "out2"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("item 2 attachment 1 (plate.png): its stored file " + plateSha + " is missing\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("item 5 attachment 1 (plate.png): its stored file " + plateSha + " is missing\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("3 of 3 attached files could not be copied; the other 0 are in out2"), std::string::npos);
    EXPECT_EQ(listing(dir.path() + "/out2"), std::set<std::string>{});
}

TEST_F(ExportAttachmentsTest, AFileThereBeforeTheCopyIsNotWrittenOver) {
    attachSome();
    sub("out");
    // The items file is written into the folder first, under a name that
    // one of the copies would take.
    Result r = runProgram({"export", "-o", "out/2-2-_odd.name.txt", "--attachments", "out"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "domustak-cli: " + dir.path() +
                         "/out/2-2-_odd.name.txt: is there already; it is not written over\n"
                         "domustak-cli: 1 of 3 attached files could not be copied; the other 2 are in out\n");
    EXPECT_EQ(readFile(dir.path() + "/out/2-2-_odd.name.txt"), runProgram({"export"}, dir.path()).out);
    EXPECT_EQ(readFile(dir.path() + "/out/2-1-plate.png"), plate);
}

TEST_F(ExportAttachmentsTest, AFolderWithoutAttachmentsGivesAnEmptyFolder) {
    Result r = runProgram({"export", "--attachments", "out"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "domustak-cli: no item has attachments; out is left empty\n");
    EXPECT_EQ(listing(dir.path() + "/out"), std::set<std::string>{});
    EXPECT_EQ(listing(dir.path()), (std::set<std::string>{"ITEMCATS.DAT", "ITEMFILE.DAT", "LOCATION.DAT", "OWNERS.DAT",
                                                          "HOMETEMP.DAT", "out"}));
}

}  // namespace
}  // namespace dk::cli::testing
