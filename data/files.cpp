// SPDX-License-Identifier: MIT
#include "data/files.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <vector>

namespace dk {

// Describes the five data files and ties each to one global record buffer and one global
// KeyedFile. The field lists come from the record structs, the FileDefs build keys and totals from
// field numbers in those lists, and the Key constants pick a FileDef's keys by position. Each file
// object is given the address of its buffer's record, so all code working on a file shares that
// one record. A change to a struct, a field list or the order of keys therefore has to be carried
// through the whole chain.
static_assert(std::is_standard_layout_v<ItemRecord>);
static_assert(std::is_standard_layout_v<CategoryRecord>);
static_assert(std::is_standard_layout_v<LocationRecord>);
static_assert(std::is_standard_layout_v<OwnerRecord>);
static_assert(std::is_standard_layout_v<HomeTempRecord>);

namespace {

// Takes type, name and offset from the member itself, so a list entry cannot drift from its
// struct. offsetof is only sure to work on standard-layout types, hence the assertions above.
#define DK_FIELD(R, F) describeField<decltype(R::F)>(#F, offsetof(R, F))

// The fields of each record, in file order.
constexpr std::array kItemFields{
    DK_FIELD(ItemRecord, ITEMNAME),     DK_FIELD(ItemRecord, ITEMMODEL),    DK_FIELD(ItemRecord, ITEMCOLOR),
    DK_FIELD(ItemRecord, ITEMSERIALNO), DK_FIELD(ItemRecord, ITEMCATEGORY), DK_FIELD(ItemRecord, PURCHASEDATE),
    DK_FIELD(ItemRecord, ITEMCOST),     DK_FIELD(ItemRecord, OWNERNAME),    DK_FIELD(ItemRecord, ITEMLOCATION),
    DK_FIELD(ItemRecord, RIN),
};
constexpr std::array kCategoryFields{DK_FIELD(CategoryRecord, CATEGORY)};
constexpr std::array kLocationFields{DK_FIELD(LocationRecord, LOCATION)};
constexpr std::array kOwnerFields{DK_FIELD(OwnerRecord, OWNERNAME)};
constexpr std::array kHomeTempFields{DK_FIELD(HomeTempRecord, STARTDATE), DK_FIELD(HomeTempRecord, ENDDATE)};

#undef DK_FIELD

// Runs at compile time only, so keys and totals can name fields without a lookup at run time.
consteval int item(std::string_view name) { return fieldNumber(kItemFields, name); }

}  // namespace

// recordSize leaves out the memo, because NOTES belongs to ItemBuffer and not to ItemRecord;
// memoWidth has to match its Str<120>. The order of the keys matters too: ItemBuffer's Key
// constants refer to them as 0 to 5, so a key put in the middle would shift the later ones.
const FileDef kItemFile{
    .label = "ITEMFILE",
    .diskName = "ITEMFILE.DAT",
    .prefix = "HIF",
    .table = "itemfile",
    .recordSize = sizeof(ItemRecord),
    .fields = fieldList(kItemFields),
    .keys =
        {
            {.name = "AUTONUMBER", .components = {item("RIN")}, .unique = true},
            {.name = "NAMEORDER", .components = {item("ITEMNAME"), item("ITEMLOCATION")}},
            {.name = "OWNERORDER", .components = {item("OWNERNAME"), item("ITEMNAME"), item("ITEMLOCATION")}},
            {.name = "LOCATIONORDR", .components = {item("ITEMLOCATION"), item("ITEMNAME")}},
            {.name = "CATEGORYORDR", .components = {item("ITEMCATEGORY"), item("ITEMNAME"), item("ITEMLOCATION")}},
            {.name = "DATEORDER", .components = {item("PURCHASEDATE"), item("ITEMNAME")}},
        },
    .memoWidth = 120,
    // The totals of the item browses (the cost of a purchase-date range),
    // and of the filtered browses (of one category, location or owner, and
    // of one value of the fields their selection dialogs further choose).
    .totals =
        {
            {.name = "BYDATE", .range = item("PURCHASEDATE"), .value = item("ITEMCOST")},
            {.name = "BYCATEGORY",
             .group = item("ITEMCATEGORY"),
             .range = item("PURCHASEDATE"),
             .value = item("ITEMCOST"),
             .also = {item("OWNERNAME"), item("ITEMLOCATION")}},
            {.name = "BYLOCATION",
             .group = item("ITEMLOCATION"),
             .range = item("PURCHASEDATE"),
             .value = item("ITEMCOST"),
             .also = {item("ITEMCATEGORY"), item("OWNERNAME")}},
            {.name = "BYOWNER", .group = item("OWNERNAME"), .range = item("PURCHASEDATE"), .value = item("ITEMCOST")},
        },
};

const FileDef kItemCats{
    .label = "ITEMCATS",
    .diskName = "ITEMCATS.DAT",
    .prefix = "HIC",
    .table = "itemcats",
    .recordSize = sizeof(CategoryRecord),
    .fields = fieldList(kCategoryFields),
    .keys = {{.name = "CATEGORIZE", .components = {fieldNumber(kCategoryFields, "CATEGORY")}}},
};

const FileDef kLocation{
    .label = "LOCATION",
    .diskName = "LOCATION.DAT",
    .prefix = "HLF",
    .table = "location",
    .recordSize = sizeof(LocationRecord),
    .fields = fieldList(kLocationFields),
    .keys = {{.name = "LOCATOR", .components = {fieldNumber(kLocationFields, "LOCATION")}}},
};

// The name is looked up in kOwnerFields, not through item(): ItemRecord has an OWNERNAME too, but
// at another place in its list.
const FileDef kOwners{
    .label = "OWNERS",
    .diskName = "OWNERS.DAT",
    .prefix = "HOF",
    .table = "owners",
    .recordSize = sizeof(OwnerRecord),
    .fields = fieldList(kOwnerFields),
    .keys = {{.name = "OWNERIDENT", .components = {fieldNumber(kOwnerFields, "OWNERNAME")}}},
};

// The key takes both dates, start before end, so ranges with the same start are told apart by
// their end.
const FileDef kHomeTemp{
    .label = "HOMETEMP",
    .diskName = "HOMETEMP.DAT",
    .prefix = "HTF",
    .table = "hometemp",
    .recordSize = sizeof(HomeTempRecord),
    .fields = fieldList(kHomeTempFields),
    .keys = {{.name = "TEMPORARYKEY",
              .components = {fieldNumber(kHomeTempFields, "STARTDATE"), fieldNumber(kHomeTempFields, "ENDDATE")}}},
};

// The number is the key's position in the definition's list, counted from 0: DATEORDER is 5, the
// sixth key of kItemFile.
const Key ItemBuffer::AUTONUMBER{kItemFile, 0};
const Key ItemBuffer::NAMEORDER{kItemFile, 1};
const Key ItemBuffer::OWNERORDER{kItemFile, 2};
const Key ItemBuffer::LOCATIONORDR{kItemFile, 3};
const Key ItemBuffer::CATEGORYORDR{kItemFile, 4};
const Key ItemBuffer::DATEORDER{kItemFile, 5};
const Key CategoryBuffer::CATEGORIZE{kItemCats, 0};
const Key LocationBuffer::LOCATOR{kLocation, 0};
const Key OwnerBuffer::OWNERIDENT{kOwners, 0};
const Key HomeTempBuffer::TEMPORARYKEY{kHomeTemp, 0};

// The buffers must stay above the file objects. Globals in one source file are initialised from
// top to bottom, and RECORD is a reference that has to be bound before its address is taken below.
// They are destroyed in reverse, so the files go before their buffers.
ItemBuffer HIF;
CategoryBuffer HIC;
LocationBuffer HLF;
OwnerBuffer HOF;
HomeTempBuffer HTF;

// The only file with a memo, so the only one that is also given a place for it.
KeyedFile ITEMFILE(kItemFile, &HIF.RECORD, HIF.NOTES.data());
KeyedFile ITEMCATS(kItemCats, &HIC.RECORD);
KeyedFile LOCATION(kLocation, &HLF.RECORD);
KeyedFile OWNERS(kOwners, &HOF.RECORD);
KeyedFile HOMETEMP(kHomeTemp, &HTF.RECORD);

// Presence in cli/store.cpp has five flags matched to this order by index, and G_OPENFILES names
// the files in the same order; keep them in step.
std::array<KeyedFile*, 5> dataFiles() { return {&LOCATION, &ITEMCATS, &OWNERS, &ITEMFILE, &HOMETEMP}; }

// CLOSE is called on every file, whether open or not; Store relies on this when it gives up after
// opening only some.
void closeDataFiles() {
    for (KeyedFile* f : dataFiles()) f->CLOSE();
}

void resetDataFiles() {
    for (KeyedFile* f : dataFiles()) {
        f->CLOSE();
        f->CLEAR();
    }
    // Comes last, so that no error left by the calls in the loop outlives the reset.
    clearError();
}

}  // namespace dk
