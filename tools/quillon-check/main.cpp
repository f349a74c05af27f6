// quillon-check: checks whole files of submission records from a terminal or
// a script, with the same breakout the window shows.

#include "CheckOptions.h"
#include "FileCheck.h"
#include "JsonLinesReport.h"
#include "SummaryReport.h"
#include "platform/errors/Exception.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

enum TExitStatus { AllMatch = 0, SomeMismatch = 1, Trouble = 2 };

void Complain(const QString& Message) {
    std::fprintf(stderr, "quillon-check: %s\n", Message.toLocal8Bit().constData());
}

std::unique_ptr<TTextFileReader> OpenInput(const QString& FileName) {
    if (FileName == u"-")
        return std::make_unique<TTextFileReader>(STDIN_FILENO, QStringLiteral("-"));
    return std::make_unique<TTextFileReader>(FileName);
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TParsedArguments parsed = ParseArguments(arguments);
    if (parsed.Options.Help) {
        std::fputs(UsageText, stdout);
        return AllMatch;
    }
    if (!parsed.Error.isEmpty()) {
        Complain(parsed.Error + QStringLiteral("\nTry 'quillon-check --help'."));
        return Trouble;
    }

    TOutputBuffer out(stdout);
    const bool colour = ::isatty(STDOUT_FILENO) && !std::getenv("NO_COLOR");
    std::unique_ptr<TRecordReport> report;
    if (parsed.Options.Json)
        report = std::make_unique<TJsonLinesReport>(out, parsed.Options.OnlyMismatches);
    else
        report = std::make_unique<TSummaryReport>(out, colour);

    TExitStatus status = AllMatch;
    for (const QString& fileName : parsed.Options.Files) {
        try {
            const auto reader = OpenInput(fileName);
            if (!CheckRecords(*reader, fileName, SharedMatrices(), *report) && status == AllMatch)
                status = SomeMismatch;
        } catch (const Exception& e) {
            out.Flush();
            Complain(e.Message());
            status = Trouble;
        }
    }
    return status;
}
