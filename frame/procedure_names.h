// SPDX-License-Identifier: MIT
// The names of the procedures. Every procedure of the program is named
// here once, as a constant in dk::proc, and called, registered and listed
// in the tables by that constant: a misspelt name does not compile, and a
// bare string does not become a procedure name without saying so.
#pragma once

#include <array>
#include <ostream>
#include <string_view>

namespace dk {

class ProcedureName {
public:
    // No procedure (a browse without a record form).
    constexpr ProcedureName() = default;
    // Only spelt out: `ProcedureName{"START"}`, as the constants below and
    // the stand-ins of the tests are made.
    explicit constexpr ProcedureName(std::string_view name) : name_(name) {}

    constexpr std::string_view view() const { return name_; }
    constexpr bool empty() const { return name_.empty(); }
    friend constexpr bool operator==(ProcedureName, ProcedureName) = default;
    friend std::ostream& operator<<(std::ostream& out, ProcedureName name) { return out << name.name_; }

private:
    std::string_view name_;
};

// Every procedure, by the folder that builds it. Each name is its own
// constant, proc::NAME, and an entry of proc::all.
#define DOMUSTAK_PROCEDURES(X)                                                                                        \
    /* menus */                                                                                                       \
    X(START)                                                                                                          \
    X(INVENTORY) X(PRINTMENU) X(PRTALLMENU) X(RPTALLMENU) /* help */                                                  \
        X(LOOKUPHELP) X(NEWTABLEHELP) X(TABLEHELP) X(LISTINGHELP) X(FORMHELP) X(ADDHELP) X(EDITHELP) X(DELETEHELP)    \
            X(PRINTHELP) X(ATTACHHELP) X(NORECORD)                                   /* lookups */                    \
        X(LOCATIONS) X(CATEGORIES) X(OWNERS) X(LOCATIONFORM) X(CATFORM) X(OWNERFORM) /* items */                      \
        X(VIEWALL) X(ITEMFORM) X(ITEMVIEW) X(ITEMCATS) X(ITEMLOCALE) X(ITEMOWNER) X(ITEMCATOWN) X(ITEMCATLOC)         \
            X(ITEMOWNLOC) X(ITEMCOMBINED) X(ASKDATES) X(ASKCATEGORY) X(ASKLOCATION) X(ASKOWNER) X(ASKCATOWNER)        \
                X(ASKCATLOC) X(ASKOWNERLOC) X(ASKCOMBINED) X(CATEGORYVIEW) X(LOCATIONVIEW) X(OWNERVIEW) /* reports */ \
        X(RPTALL) X(RPTALLCOND) X(PRTALLREG) X(PRTALLCOND) X(RPTCATEGORY) X(RPTLOCATION) X(RPTOWNER) X(RPTCATOWNER)   \
            X(RPTCATLOCALE) X(RPTOWNLOCALE) X(RPTCOMBINED) X(PRTCATEGORY) X(PRTLOCATION) X(PRTOWNER) X(PRINTFORM)     \
                X(WORKSHEET)

namespace proc {

#define DOMUSTAK_PROCEDURE_CONSTANT(name) inline constexpr ProcedureName name{#name};
DOMUSTAK_PROCEDURES(DOMUSTAK_PROCEDURE_CONSTANT)
#undef DOMUSTAK_PROCEDURE_CONSTANT

#define DOMUSTAK_PROCEDURE_ENTRY(name) name,
inline constexpr std::array all{DOMUSTAK_PROCEDURES(DOMUSTAK_PROCEDURE_ENTRY)};
#undef DOMUSTAK_PROCEDURE_ENTRY

}  // namespace proc

#undef DOMUSTAK_PROCEDURES

}  // namespace dk
