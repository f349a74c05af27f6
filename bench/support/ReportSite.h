#pragma once

#include <QString>
#include <QTemporaryDir>

// The report the fetch benchmarks fetch: an Offense report of ReportLines
// agency-like records under one offense number, at a site whose ConnectLib
// row for RMS uses the site's own connection. 10,000 records, or as many as
// QUILLON_BENCH_REPORT_LINES says (a million for the big-report figures).
inline const int ReportLines = qEnvironmentVariableIntValue("QUILLON_BENCH_REPORT_LINES") > 0
                                   ? qEnvironmentVariableIntValue("QUILLON_BENCH_REPORT_LINES")
                                   : 10000;
inline const QString ReportOffenseNo = QStringLiteral("2026-000500");
inline const QString ReportUniqueKey = QStringLiteral("OF20260000000000000500");

// Writes that site's fixture into ADir and returns its path. Throws
// std::runtime_error when the file cannot be written.
QString WriteReportSite(const QTemporaryDir& ADir);
