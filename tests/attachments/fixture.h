// SPDX-License-Identifier: MIT
// A scratch data folder with the five files and a few items, for the
// tests of the attachments; ITEMFILE is left open.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "attachments/links.h"
#include "attachments/store.h"
#include "base/fileerrors.h"
#include "data/files.h"
#include "data/testdir.h"

namespace dk::attach::testing {

using testing_support::readFile;
using testing_support::TestDir;
using testing_support::writeFile;

inline void makeFiveFiles(std::initializer_list<int> rins) {
    for (KeyedFile* f : dataFiles()) {
        f->CREATE();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    }
    for (int rin : rins) {
        ITEMFILE.CLEAR();
        HIF.RIN = rin;
        HIF.ITEMNAME = "ITEM " + std::to_string(rin);
        ITEMFILE.ADD();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    }
}

// Every name under a folder, relative to it ("" when it is not there).
inline std::set<std::string> tree(const std::string& folder) {
    std::set<std::string> out;
    if (!std::filesystem::exists(folder)) return out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        out.insert(std::filesystem::relative(e.path(), folder).string());
    return out;
}

class Folder : public ::testing::Test {
protected:
    void SetUp() override {
        resetDataFiles();
        closeLinks();
        makeFiveFiles({1, 2, 3});
    }
    void TearDown() override {
        closeLinks();
        resetDataFiles();
    }
    TestDir dir;
};

}  // namespace dk::attach::testing
