// SPDX-License-Identifier: MIT
// The report procedures: the master lists RPTALL, RPTALLCOND, PRTALLREG
// and PRTALLCOND; the selection lists RPTCATEGORY, RPTLOCATION, RPTOWNER,
// RPTCATOWNER, RPTCATLOCALE, RPTOWNLOCALE and RPTCOMBINED; the grouped
// lists PRTCATEGORY, PRTLOCATION and PRTOWNER; the printouts PRINTFORM
// and WORKSHEET.
#pragma once

namespace dk {

// Puts them into the procedure directory.
void registerReportProcedures();

}  // namespace dk
