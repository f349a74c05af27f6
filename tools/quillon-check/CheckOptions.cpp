/*
 * Turns the command line into a TParsedArguments. ParseArguments walks the arguments once, setting
 * the flags of TCheckOptions and filling TFetchOptions with the fetch inputs, and stops at the
 * first bad option with Error set. After the walk it refuses combinations that exclude each other
 * (--fetch with files, --site with records or a fetch) or that leave nothing to do. The caller
 * must check that Error is empty before it acts on Options, and shows UsageText for --help.
 */
#include "tools/quillon-check/CheckOptions.h"

#include <map>

// Declared extern in the header; the raw string literal keeps its line breaks and quotes exactly
// as written, so the text prints as laid out here.
const char* const UsageText =
    R"(Usage: quillon-check [--json] [--only-mismatches] FILE...
       quillon-check [--json] [--only-mismatches] --fetch SEGMENT KEY [FETCH OPTION...]
       quillon-check --site
       quillon-check --version

Checks every record line of each FILE against the layout its segment type
names, and reports the records whose length is not what the layout expects.
FILE "-" reads standard input.

  --json             write one JSON object per record line (JSON Lines):
                     {"file", "line", "title", "expected", "actual",
                      "verdict": "none" | "match" | "mismatch",
                      "fields": [{"name", "value", "width"}, ...]}
  --only-mismatches  leave out the records that match
  --site             check the site instead: show each step of finding the
                     records database (the settings file, the connection
                     strings with their passwords as ***, ConnectLib's row,
                     a login to each server) with its outcome and its time;
                     exit status 0 when the site works, 2 when a step fails
  --help             show this text
  --version          show the version

--fetch checks the records of one report as the window's Execute fetches them
from the records database, found through the site settings file as the window
finds it. SEGMENT is an item of the window's segment combo ("Offense",
"GA FV Incident", ...) or its index, 0 to 10; KEY is the report number. The
report is named "SEGMENT KEY" where a file name would stand.

  --test-format           ask for the test format
  --ucr-report-key TEXT   for GA FV Incident: the UCR report key
  --reporting-yymm TEXT   for GA FV Incident: the reporting year and month
  --agency TEXT           for GA FV Incident: the agency ID
  --zero-report           for GA FV Incident: create a zero report
  --timeout SECONDS       cancel the fetch when the report has not come
                          within SECONDS (exit status 2); Ctrl+C cancels it
                          too (exit status 130)

Without --json each file gets one line per record that does not match (its
line number, segment title, expected and actual length and the fields whose
length is wrong) and a summary.

Exit status: 0 when every record matches, 1 when any record does not match or
names no known segment, 2 when a file cannot be read, the records database
refuses or cannot be reached, the output cannot be written or the arguments
are wrong, 130 when Ctrl+C cancelled a fetch.
)";

namespace {

// The family-violence inputs, each an option with a value.
const std::map<QString, std::optional<QString> TFetchOptions::*> FetchInputs = {
    {QStringLiteral("--ucr-report-key"), &TFetchOptions::UCRReportKey},
    {QStringLiteral("--reporting-yymm"), &TFetchOptions::ReportingYYMM},
    {QStringLiteral("--agency"), &TFetchOptions::Agency},
};

} // namespace

// A later option overwrites an earlier one of the same kind. For example, "--fetch Offense 2026
// --timeout 30" gives Fetch true, Segment "Offense", Key "2026" and TimeoutSeconds 30. On an error
// the options parsed so far are returned half filled.
TParsedArguments ParseArguments(const QStringList& AArguments) {
    TParsedArguments parsed;
    TCheckOptions& options = parsed.Options;
    TFetchOptions& fetch = options.FetchOptions;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < AArguments.size(); ++i) {
        const QString& argument = AArguments[i];
        // The values an option takes, or an error when they are missing.
        const auto take = [&](qsizetype ACount, std::initializer_list<QString*> AInto) {
            // Fails when fewer than ACount arguments follow the option. For example, with
            // ["--fetch", "Offense"], i is 0 and ACount is 2; 0 + 2 >= 2, so the error reads
            // "option '--fetch' needs 2 values".
            if (i + ACount >= AArguments.size()) {
                parsed.Error =
                    QStringLiteral("option '%1' needs %2")
                        .arg(argument, ACount == 1 ? QStringLiteral("a value")
                                                   : QStringLiteral("%1 values").arg(ACount));
                return false;
            }
            // Advancing i here keeps the outer loop from reading the consumed values as options. A
            // value that starts with '-' is still taken as a value.
            for (QString* into : AInto)
                *into = AArguments[++i];
            return true;
        };
        // This test comes first, so after "--" every argument is a file, even "--json" or a second
        // "--". "-" alone names standard input and counts as a file.
        if (optionsEnded || argument == u"-" || !argument.startsWith(u'-')) {
            options.Files << argument;
        } else if (argument == u"--") {
            optionsEnded = true;
        } else if (argument == u"--json") {
            options.Json = true;
        } else if (argument == u"--only-mismatches") {
            options.OnlyMismatches = true;
        } else if (argument == u"--site") {
            options.Site = true;
        } else if (argument == u"--help" || argument == u"-h") {
            options.Help = true;
        } else if (argument == u"--fetch") {
            options.Fetch = true;
            if (!take(2, {&fetch.Segment, &fetch.Key}))
                return parsed;
        } else if (argument == u"--test-format") {
            fetch.TestFormat = true;
        } else if (argument == u"--timeout") {
            QString value;
            if (!take(1, {&value}))
                return parsed;
            bool ok = false;
            const double seconds = value.toDouble(&ok);
            // Written as !(seconds > 0) so that a NaN, which fails every comparison, is refused
            // along with zero and negative values; the upper bound also refuses infinity.
            if (!ok || !(seconds > 0) || seconds > 1e6) {
                parsed.Error =
                    QStringLiteral("--timeout needs a number of seconds, not '%1'").arg(value);
                return parsed;
            }
            fetch.TimeoutSeconds = seconds;
        } else if (argument == u"--zero-report") {
            fetch.ZeroReport = true;
        } else if (const auto input = FetchInputs.find(argument); input != FetchInputs.end()) {
            QString value;
            if (!take(1, {&value}))
                return parsed;
            fetch.*(input->second) = value;
        } else {
            // Any other argument that starts with '-', such as "-x", ends parsing here.
            parsed.Error = QStringLiteral("unknown option '%1'").arg(argument);
            return parsed;
        }
    }
    // Only the first conflict found is reported. --help or --site alone passes without files.
    if (options.Fetch && !options.Files.isEmpty())
        parsed.Error = QStringLiteral("--fetch checks a report, not files");
    else if (options.Site && (options.Fetch || !options.Files.isEmpty()))
        parsed.Error = QStringLiteral("--site checks the site, not records");
    else if (options.Files.isEmpty() && !options.Fetch && !options.Help && !options.Site)
        parsed.Error = QStringLiteral("no file given");
    return parsed;
}
