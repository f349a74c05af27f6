#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A report to fetch from the records database instead of files: the segment
// type as the window's combo names it (its item text or index), the key, and
// the inputs the window has beside them; those not given keep the window's
// start values.
struct TFetchOptions {
    QString Segment;
    QString Key;
    bool TestFormat = false;
    std::optional<QString> UCRReportKey;
    std::optional<QString> ReportingYYMM;
    std::optional<QString> Agency;
    bool ZeroReport = false;
    std::optional<double> TimeoutSeconds; // the fetch is cancelled after this long
};

// What the command line asked for.
struct TCheckOptions {
    bool Json = false;
    bool OnlyMismatches = false;
    bool Help = false;
    bool Site = false;  // check the site instead of records
    QStringList Files;  // "-" is standard input
    bool Fetch = false; // check the report of FetchOptions instead of files
    TFetchOptions FetchOptions;
};

struct TParsedArguments {
    TCheckOptions Options;
    QString Error; // empty when the arguments are usable
};

TParsedArguments ParseArguments(const QStringList& AArguments);

extern const char* const UsageText;
