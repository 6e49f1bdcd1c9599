// SPDX-License-Identifier: MIT
// The five data files: their record layouts, keys and global record
// buffers. Procedure code names fields and keys through the buffers
// (HIF.ITEMNAME, HIF.NAMEORDER) and works on the files through the file
// objects (ITEMFILE.SET(HIF.NAMEORDER); ITEMFILE.NEXT()).
#pragma once

#include <array>
#include <cstdint>

#include "base/types.h"
#include "store/keyedfile.h"

namespace dk {

// ---- ITEMFILE, "ITEMFILE.DAT", prefix HIF: one property item ----------------

struct ItemRecord {
    Str<25> ITEMNAME;
    Str<20> ITEMMODEL;
    Str<20> ITEMCOLOR;
    Str<20> ITEMSERIALNO;
    Str<25> ITEMCATEGORY;  // a value of HIC.CATEGORY
    Day PURCHASEDATE = 0;
    Money ITEMCOST;
    Str<25> OWNERNAME;     // a value of HOF.OWNERNAME
    Str<20> ITEMLOCATION;  // a value of HLF.LOCATION
    std::int32_t RIN = 0;  // record identification number, unique
    bool operator==(const ItemRecord&) const = default;
};

struct ItemBuffer : ItemRecord {
    ItemBuffer() = default;
    ItemBuffer(const ItemBuffer&) = delete;
    ItemBuffer& operator=(const ItemBuffer&) = delete;
    ItemRecord& RECORD = *this;     // HIF:RECORD, without the memo
    Str<120> NOTES;                 // the memo: two lines of 60
    static const Key AUTONUMBER;    // RIN, unique
    static const Key NAMEORDER;     // ITEMNAME, ITEMLOCATION
    static const Key OWNERORDER;    // OWNERNAME, ITEMNAME, ITEMLOCATION
    static const Key LOCATIONORDR;  // ITEMLOCATION, ITEMNAME
    static const Key CATEGORYORDR;  // ITEMCATEGORY, ITEMNAME, ITEMLOCATION
    static const Key DATEORDER;     // PURCHASEDATE, ITEMNAME
};

// ---- ITEMCATS, "ITEMCATS.DAT", prefix HIC: the categories -------------------

struct CategoryRecord {
    Str<25> CATEGORY;
    bool operator==(const CategoryRecord&) const = default;
};
struct CategoryBuffer : CategoryRecord {
    CategoryBuffer() = default;
    CategoryBuffer(const CategoryBuffer&) = delete;
    CategoryBuffer& operator=(const CategoryBuffer&) = delete;
    CategoryRecord& RECORD = *this;
    static const Key CATEGORIZE;  // CATEGORY
};

// ---- LOCATION, "LOCATION.DAT", prefix HLF: the locations or rooms -----------

struct LocationRecord {
    Str<20> LOCATION;
    bool operator==(const LocationRecord&) const = default;
};
struct LocationBuffer : LocationRecord {
    LocationBuffer() = default;
    LocationBuffer(const LocationBuffer&) = delete;
    LocationBuffer& operator=(const LocationBuffer&) = delete;
    LocationRecord& RECORD = *this;
    static const Key LOCATOR;  // LOCATION
};

// ---- OWNERS, "OWNERS.DAT", prefix HOF: the owners ---------------------------

struct OwnerRecord {
    Str<25> OWNERNAME;
    bool operator==(const OwnerRecord&) const = default;
};
struct OwnerBuffer : OwnerRecord {
    OwnerBuffer() = default;
    OwnerBuffer(const OwnerBuffer&) = delete;
    OwnerBuffer& operator=(const OwnerBuffer&) = delete;
    OwnerRecord& RECORD = *this;
    static const Key OWNERIDENT;  // OWNERNAME
};

// ---- HOMETEMP, "HOMETEMP.DAT", prefix HTF: the purchase-date range ----------

struct HomeTempRecord {
    Day STARTDATE = 0;
    Day ENDDATE = 0;
    bool operator==(const HomeTempRecord&) const = default;
};
struct HomeTempBuffer : HomeTempRecord {
    HomeTempBuffer() = default;
    HomeTempBuffer(const HomeTempBuffer&) = delete;
    HomeTempBuffer& operator=(const HomeTempBuffer&) = delete;
    HomeTempRecord& RECORD = *this;
    static const Key TEMPORARYKEY;  // STARTDATE, ENDDATE
};

// The definitions.
extern const FileDef kItemFile, kItemCats, kLocation, kOwners, kHomeTemp;

// The record buffers.
extern ItemBuffer HIF;
extern CategoryBuffer HIC;
extern LocationBuffer HLF;
extern OwnerBuffer HOF;
extern HomeTempBuffer HTF;

// The files.
extern KeyedFile ITEMFILE;
extern KeyedFile ITEMCATS;
extern KeyedFile LOCATION;
extern KeyedFile OWNERS;
extern KeyedFile HOMETEMP;

// The five files in the order start-up opens them.
std::array<KeyedFile*, 5> dataFiles();
// Closes every open data file (the program's end).
void closeDataFiles();
// Closes the files and clears every record buffer, as at program start
// (for the tests).
void resetDataFiles();

}  // namespace dk
