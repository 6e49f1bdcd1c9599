// SPDX-License-Identifier: MIT
// Fuzzes the reading and checking of an import file (CSV, Homebox, JSON)
// against empty data files, with any of the ways of writing values: it
// must not crash, and a plan without problems must hand on as many items
// as it counts, only items the item form would save, each with its own number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "cli/import.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dk::cli;
    if (size == 0) return 0;
    const Format format = data[0] % 3 == 0 ? Format::Csv : data[0] % 3 == 1 ? Format::Json : Format::Homebox;
    ImportOptions options;
    options.createLookups = (data[0] & 4) != 0;
    options.keepNumbers = (data[0] & 8) != 0;
    options.reading.decimalComma = (data[0] & 16) != 0;
    options.reading.dates = (data[0] & 32) != 0   ? DateOrder::Mdy
                            : (data[0] & 64) != 0 ? DateOrder::Dmy
                                                  : DateOrder::Iso;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    Importer importer([&] { return std::make_unique<std::istringstream>(text); }, format, options);
    const Plan& p = importer.check();
    if (!p.problems.empty()) {
        check(p.items == 0 && p.lookupsAdded() == 0);
        return 0;
    }
    std::set<std::int32_t> numbers;
    std::size_t count = 0;
    importer.items([&](const Item& item) {
        ++count;
        check(item.record.RIN >= 1 && item.record.RIN <= kHighestItemNumber);
        check(numbers.insert(item.record.RIN).second);
        check(!item.record.ITEMNAME.blank() && !item.record.ITEMCATEGORY.blank() && !item.record.ITEMLOCATION.blank() &&
              !item.record.OWNERNAME.blank());
        check(item.record.ITEMCOST.cents >= 1 && item.record.ITEMCOST.cents <= 99'999'999);
        check(item.record.PURCHASEDATE > 0);
    });
    check(count == p.items);
    return 0;
}
