#include "reports/procedures.h"

#include "frame/directory.h"
#include "reports/listreport.h"
#include "reports/printouts.h"

namespace dk {

void registerReportProcedures() {
    for (const auto* table : {&masterLists(), &groupedLists()})
        for (const ListReport& r : *table) registerProcedure(r.procedure, [&r] { printList(r); });
    for (const Printout& p : printouts()) registerProcedure(p.procedure, [&p] { printOut(p); });
}

}  // namespace dk
