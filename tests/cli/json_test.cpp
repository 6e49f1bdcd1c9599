// SPDX-License-Identifier: MIT
// The lines of the elements of a JSON export, for the messages of import.
#include <gtest/gtest.h>

#include "cli/json.h"

namespace dk::cli {
namespace {

TEST(JsonLines, EachElementOfEachTopLevelListHasItsLine) {
    const std::string text =
        "{\"format\": \"domustak\", \"note\": \"a [ and a { in a string, \\\" too\",\n"
        " \"items\": [\n"
        "  {\"name\": \"]\", \"tags\": [1, 2,\n"
        "   3]},\n"
        "  {\"name\": \"B\"}, {\"name\": \"C\"}\n"
        " ],\n"
        " \"owners\": [], \"locations\": [\"X\",\n"
        "\"Y\"]}\n";
    const auto lines = elementLines(text);
    EXPECT_EQ(lines.at("items"), (std::vector<std::size_t>{3, 5, 5}));
    EXPECT_TRUE(lines.at("owners").empty());
    EXPECT_EQ(lines.at("locations"), (std::vector<std::size_t>{7, 8}));
    EXPECT_EQ(lines.count("tags"), 0u);  // not of the top level
}

}  // namespace
}  // namespace dk::cli
