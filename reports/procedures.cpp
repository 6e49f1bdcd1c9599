// SPDX-License-Identifier: MIT
#include "reports/procedures.h"

#include "frame/directory.h"
#include "reports/listreport.h"
#include "reports/names.h"
#include "reports/printouts.h"
#include "ui/runtime.h"

namespace dk {

namespace {
// The printout that follows goes by the report's name.
void name(ProcedureName procedure) {
    if (!rt().hasPrinter()) return;
    const ReportName* r = reportByProcedure(procedure);
    // A procedure without an entry in the name table prints under its own procedure name.
    rt().printer().title(r ? r->name : procedure.view());
}
}  // namespace

// Each callback holds a reference to its table entry, so the tables must stay in place as long as
// the procedures can be called. It sets the title first, so that the printout goes out under it.
void registerReportProcedures() {
    for (const auto* table : {&masterLists(), &groupedLists()})
        for (const ListReport& r : *table)
            registerProcedure(r.procedure, [&r] {
                name(r.procedure);
                printList(r);
            });
    for (const Printout& p : printouts())
        registerProcedure(p.procedure, [&p] {
            name(p.procedure);
            printOut(p);
        });
}

}  // namespace dk
