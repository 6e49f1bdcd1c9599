// SPDX-License-Identifier: MIT
// Fuzzes the reading and checking of an import file (CSV, Homebox, JSON)
// against empty data files: it must not crash, and a plan without problems
// must hold only items the item form would save, each with its own number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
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
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const Source src = readSource(text, format);
    const Plan p = plan(src, options, Holdings{});
    if (!p.problems.empty()) {
        check(p.items.empty() && p.lookupsAdded() == 0);
        return 0;
    }
    std::set<std::int32_t> numbers;
    for (const Item& item : p.items) {
        check(item.record.RIN >= 1 && item.record.RIN <= 9'999'999);
        check(numbers.insert(item.record.RIN).second);
        check(!item.record.ITEMNAME.blank() && !item.record.ITEMCATEGORY.blank() && !item.record.ITEMLOCATION.blank() &&
              !item.record.OWNERNAME.blank());
        check(item.record.ITEMCOST.cents >= 1 && item.record.ITEMCOST.cents <= 99'999'999);
        check(item.record.PURCHASEDATE > 0);
    }
    return 0;
}
