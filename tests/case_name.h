// SPDX-License-Identifier: MIT
// Readable names for the cases of a parameterised test: a case with a
// `name` is called by it (letters and digits kept, everything else
// becoming '_'), any other by its number. Pass CaseName() as the last
// argument of INSTANTIATE_TEST_SUITE_P, so that `ctest -R` can pick a
// case by what it is.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

struct CaseName {
    template <typename P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        if constexpr (requires { std::string(info.param.name); }) {
            std::string out;
            for (char c : std::string(info.param.name)) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
            // Names must be unique and not empty: the number makes them so.
            return out + "_" + std::to_string(info.index);
        } else {
            return std::to_string(info.index);
        }
    }
};
