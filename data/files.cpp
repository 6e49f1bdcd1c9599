#include "data/files.h"

#include <cstddef>
#include <type_traits>

namespace dk {

static_assert(std::is_standard_layout_v<ItemRecord>);
static_assert(std::is_standard_layout_v<CategoryRecord>);
static_assert(std::is_standard_layout_v<LocationRecord>);
static_assert(std::is_standard_layout_v<OwnerRecord>);
static_assert(std::is_standard_layout_v<HomeTempRecord>);

#define DK_FIELD(R, F) describeField<decltype(R::F)>(#F, offsetof(R, F))

// Field numbers of the item record, for its keys.
enum { ITEMNAME, ITEMMODEL, ITEMCOLOR, ITEMSERIALNO, ITEMCATEGORY, PURCHASEDATE, ITEMCOST, OWNERNAME, ITEMLOCATION, RIN };

const FileDef kItemFile{
    "ITEMFILE",
    "ITEMFILE.DAT",
    "HIF",
    "itemfile",
    sizeof(ItemRecord),
    {DK_FIELD(ItemRecord, ITEMNAME), DK_FIELD(ItemRecord, ITEMMODEL), DK_FIELD(ItemRecord, ITEMCOLOR),
     DK_FIELD(ItemRecord, ITEMSERIALNO), DK_FIELD(ItemRecord, ITEMCATEGORY), DK_FIELD(ItemRecord, PURCHASEDATE),
     DK_FIELD(ItemRecord, ITEMCOST), DK_FIELD(ItemRecord, OWNERNAME), DK_FIELD(ItemRecord, ITEMLOCATION),
     DK_FIELD(ItemRecord, RIN)},
    {
        {"AUTONUMBER", {RIN}, true},
        {"NAMEORDER", {ITEMNAME, ITEMLOCATION}},
        {"OWNERORDER", {OWNERNAME, ITEMNAME, ITEMLOCATION}},
        {"LOCATIONORDR", {ITEMLOCATION, ITEMNAME}},
        {"CATEGORYORDR", {ITEMCATEGORY, ITEMNAME, ITEMLOCATION}},
        {"DATEORDER", {PURCHASEDATE, ITEMNAME}},
    },
    120,
};

const FileDef kItemCats{"ITEMCATS", "ITEMCATS.DAT", "HIC", "itemcats", sizeof(CategoryRecord),
                        {DK_FIELD(CategoryRecord, CATEGORY)}, {{"CATEGORIZE", {0}}}};

const FileDef kLocation{"LOCATION", "LOCATION.DAT", "HLF", "location", sizeof(LocationRecord),
                        {DK_FIELD(LocationRecord, LOCATION)}, {{"LOCATOR", {0}}}};

const FileDef kOwners{"OWNERS", "OWNERS.DAT", "HOF", "owners", sizeof(OwnerRecord),
                      {DK_FIELD(OwnerRecord, OWNERNAME)}, {{"OWNERIDENT", {0}}}};

const FileDef kHomeTemp{"HOMETEMP", "HOMETEMP.DAT", "HTF", "hometemp", sizeof(HomeTempRecord),
                        {DK_FIELD(HomeTempRecord, STARTDATE), DK_FIELD(HomeTempRecord, ENDDATE)},
                        {{"TEMPORARYKEY", {0, 1}}}};

#undef DK_FIELD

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

ItemBuffer HIF;
CategoryBuffer HIC;
LocationBuffer HLF;
OwnerBuffer HOF;
HomeTempBuffer HTF;

KeyedFile ITEMFILE(kItemFile, &HIF.RECORD, HIF.NOTES.data());
KeyedFile ITEMCATS(kItemCats, &HIC.RECORD);
KeyedFile LOCATION(kLocation, &HLF.RECORD);
KeyedFile OWNERS(kOwners, &HOF.RECORD);
KeyedFile HOMETEMP(kHomeTemp, &HTF.RECORD);

std::array<KeyedFile*, 5> dataFiles() { return {&LOCATION, &ITEMCATS, &OWNERS, &ITEMFILE, &HOMETEMP}; }

void closeDataFiles() {
    for (KeyedFile* f : dataFiles()) f->CLOSE();
}

void resetDataFiles() {
    for (KeyedFile* f : dataFiles()) {
        f->CLOSE();
        f->CLEAR();
    }
    clearError();
}

}  // namespace dk
