// The seeds of the data-file fuzzer (tests/fuzz/corpus/datafile) are the
// files they are named for, so that fuzzing starts from each way a file
// is opened: a good file, one with a damaged index page, one of our mark
// with another program's tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fileerrors.h"
#include "data/testdir.h"
#include "data/thingsfile.h"
#include "store/keyedfile.h"

namespace dk {
namespace {

using testing_support::BYNAME;
using testing_support::kThings;
using testing_support::RawDb;
using testing_support::readFile;
using testing_support::TestDir;
using testing_support::ThingBuffer;
using testing_support::writeFile;

class Seed : public testing::Test {
protected:
    // The seed as THINGS.DAT in the scratch folder.
    void take(const char* name) {
        const std::string bytes = readFile(std::string(DOMUSTAK_SOURCE_DIR) + "/tests/fuzz/corpus/datafile/" + name);
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_LE(bytes.size(), 8192u) << "seeds are kept small";
        writeFile("THINGS.DAT", bytes);
    }
    std::vector<std::string> namesInKeyOrder() {
        std::vector<std::string> out;
        f.SET(BYNAME);
        for (f.NEXT(); ERRORCODE() == 0; f.NEXT()) out.push_back(b.NAME.clip());
        return out;
    }

    TestDir dir;
    ThingBuffer b;
    KeyedFile f{kThings, &b.record(), b.NOTE.data()};
};

// Six records made, the third ("tv") deleted.
const std::vector<std::string> kNames{"caf\x82", "chair", "desk", "lamp", "TV STAND"};

TEST_F(Seed, TheGoodFileOpensWithItsRecords) {
    take("good");
    f.OPEN();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    EXPECT_EQ(f.RECORDS(), 5);
    EXPECT_EQ(namesInKeyOrder(), kNames);
}

TEST_F(Seed, TheDamagedFileNeedsItsKeysRebuilt) {
    take("damaged-page");
    f.OPEN();
    EXPECT_EQ(ERRORCODE(), err::RebuildKeys) << ERROR();
    f.BUILD();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    EXPECT_EQ(namesInKeyOrder(), kNames);
    f.CLOSE();
    EXPECT_EQ(RawDb("THINGS.DAT").value("PRAGMA integrity_check"), "ok");
}

TEST_F(Seed, TheForeignFileIsRefused) {
    take("foreign-schema");
    f.OPEN();
    EXPECT_EQ(ERRORCODE(), err::LayoutDiffers) << ERROR();
    EXPECT_FALSE(f.isOpen());
}

}  // namespace
}  // namespace dk
