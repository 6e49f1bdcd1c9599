// SPDX-License-Identifier: MIT
// A small data file of every field type, for the tests of the keyed-file
// service itself: THINGS.DAT with a two-part string key, a unique number
// key and a date key, a memo, and two totals of the cost (by date, and of
// one name by date with the room and number to choose further).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/types.h"
#include "store/keyedfile.h"

namespace dk::testing_support {

struct Thing {
    Str<10> NAME;
    Str<6> ROOM;
    Day BOUGHT = 0;
    Money COST;
    std::int32_t NUM = 0;
};

struct ThingBuffer : Thing {
    Str<20> NOTE;
    Thing& record() { return *this; }
};

enum ThingField { NAME, ROOM, BOUGHT, COST, NUM };

inline const FileDef kThings{
    "THINGS",
    "THINGS.DAT",
    "THG",
    "things",
    sizeof(Thing),
    {describeField<Str<10>>("NAME", offsetof(Thing, NAME)), describeField<Str<6>>("ROOM", offsetof(Thing, ROOM)),
     describeField<Day>("BOUGHT", offsetof(Thing, BOUGHT)), describeField<Money>("COST", offsetof(Thing, COST)),
     describeField<std::int32_t>("NUM", offsetof(Thing, NUM))},
    {{"BYNAME", {NAME, ROOM}}, {"BYNUM", {NUM}, true}, {"BYDATE", {BOUGHT, NAME}}},
    20,
    {{.name = "BYDATE", .range = BOUGHT, .value = COST},
     {.name = "BYNAME", .group = NAME, .range = BOUGHT, .value = COST, .also = {ROOM, NUM}}},
};

inline const Key BYNAME{kThings, 0};
inline const Key BYNUM{kThings, 1};
inline const Key BYDATE{kThings, 2};

}  // namespace dk::testing_support
