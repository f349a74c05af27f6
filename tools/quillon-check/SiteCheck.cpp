#include "tools/quillon-check/SiteCheck.h"

#include "retrieval/SiteDiagnosis.h"

#include <clocale>

TSiteCheck CheckSite() {
    // Without a QApplication the ODBC driver converts text by the C locale.
    std::setlocale(LC_ALL, "");
    const TSiteDiagnosis diagnosis = DiagnoseSite();
    TSiteCheck check{diagnosis.Text(), {}};
    if (const TSiteStep* failed = diagnosis.Failed())
        check.Failure = QStringLiteral("The site check failed at step %1, %2: %3")
                            .arg(diagnosis.Steps.size())
                            .arg(failed->Name, failed->Lines.value(failed->Lines.size() - 1));
    return check;
}
