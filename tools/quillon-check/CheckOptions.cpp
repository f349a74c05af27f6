#include "CheckOptions.h"

const char* const UsageText =
    R"(Usage: quillon-check [--json] [--only-mismatches] FILE...

Checks every record line of each FILE against the layout its segment type
names, and reports the records whose length is not what the layout expects.
FILE "-" reads standard input.

  --json             write one JSON object per record line (JSON Lines):
                     {"file", "line", "title", "expected", "actual",
                      "verdict": "none" | "match" | "mismatch",
                      "fields": [{"name", "value", "width"}, ...]}
  --only-mismatches  leave out the records that match
  --help             show this text

Without --json each file gets one line per record that does not match (its
line number, segment title, expected and actual length and the fields whose
length is wrong) and a summary.

Exit status: 0 when every record matches, 1 when any record does not match or
names no known segment, 2 when a file cannot be read, the output cannot be
written or the arguments are wrong.
)";

TParsedArguments ParseArguments(const QStringList& Arguments) {
    TParsedArguments parsed;
    TCheckOptions& options = parsed.Options;
    bool optionsEnded = false;
    for (const QString& argument : Arguments) {
        if (optionsEnded || argument == u"-" || !argument.startsWith(u'-')) {
            options.Files << argument;
        } else if (argument == u"--") {
            optionsEnded = true;
        } else if (argument == u"--json") {
            options.Json = true;
        } else if (argument == u"--only-mismatches") {
            options.OnlyMismatches = true;
        } else if (argument == u"--help" || argument == u"-h") {
            options.Help = true;
        } else {
            parsed.Error = QStringLiteral("unknown option '%1'").arg(argument);
            return parsed;
        }
    }
    if (options.Files.isEmpty() && !options.Help)
        parsed.Error = QStringLiteral("no file given");
    return parsed;
}
