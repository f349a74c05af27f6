// quillon-check: checks whole files of submission records, or a report
// fetched from the records database, from a terminal or a script, with the
// same breakout the window shows.

#include "platform/errors/Exception.h"
#include "platform/os/Version.h"
#include "platform/text/FileNames.h"
#include "tools/quillon-check/CheckOptions.h"
#include "tools/quillon-check/FetchRecords.h"
#include "tools/quillon-check/FileCheck.h"
#include "tools/quillon-check/JsonLinesReport.h"
#include "tools/quillon-check/SiteCheck.h"
#include "tools/quillon-check/SummaryReport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <unistd.h>

namespace {

enum TExitStatus { AllMatch = 0, SomeMismatch = 1, Trouble = 2, Interrupted = 130 };

// File names in the message keep the bytes they were given as.
void Complain(const QString& AMessage) noexcept {
    try {
        std::fprintf(stderr, "quillon-check: %s\n", EncodeFileName(AMessage).constData());
    } catch (const std::bad_alloc&) {
        std::fputs("quillon-check: Out of memory.\n", stderr);
    }
}

std::unique_ptr<TTextFileReader> OpenInput(const QString& AFileName) {
    if (AFileName == u"-")
        return std::make_unique<TTextFileReader>(STDIN_FILENO, QStringLiteral("-"));
    return std::make_unique<TTextFileReader>(AFileName);
}

QString CannotCheck(const QString& ASubject, const QString& AReason) {
    return QStringLiteral("Cannot check %1. %2").arg(ASubject, AReason);
}

// Runs one check, which returns whether every record matched. A failure to
// read the records is reported, and the run goes on. A failure to write ends
// the whole run (EWriteError).
TExitStatus RunCheck(const std::function<bool()>& ACheck, const QString& ASubject,
                     TOutputBuffer& AOut) {
    QString failure;
    try {
        return ACheck() ? AllMatch : SomeMismatch;
    } catch (const EWriteError&) {
        throw;
    } catch (const EFetchInterrupted&) {
        throw;
    } catch (const Exception& e) {
        failure = e.Message();
    } catch (const std::bad_alloc&) {
        failure = CannotCheck(ASubject, QStringLiteral("Out of memory."));
    } catch (const std::exception& e) {
        failure = CannotCheck(ASubject, QString::fromLocal8Bit(e.what()));
    }
    AOut.Flush(); // the report's lines come before the complaint
    Complain(failure);
    return Trouble;
}

TExitStatus CheckFile(const QString& AFileName, TRecordReport& Report, TOutputBuffer& AOut) {
    return RunCheck(
        [&] {
            const auto reader = OpenInput(AFileName);
            return CheckRecords(*reader, AFileName, SharedMatrices(), Report);
        },
        QStringLiteral("file \"%1\"").arg(AFileName), AOut);
}

// The report's records; an error names the report it was met for.
QString FetchReport(const TFetchOptions& AOptions, const QString& AName) {
    try {
        return FetchRecordText(AOptions);
    } catch (const EFetchInterrupted&) {
        throw;
    } catch (const Exception& e) {
        throw Exception(CannotCheck(AName, e.Message()));
    }
}

// Fetches the report from the records database and checks it like a file; a
// refusal of the database is reported like a file that cannot be read.
TExitStatus CheckFetched(const TFetchOptions& AOptions, TRecordReport& Report,
                         TOutputBuffer& AOut) {
    const QString name = FetchedReportName(AOptions);
    return RunCheck(
        [&] {
            return CheckRecordText(FetchReport(AOptions, name), name, SharedMatrices(), Report);
        },
        name, AOut);
}

int Run(const QStringList& AArguments) {
    const TParsedArguments parsed = ParseArguments(AArguments);
    if (!parsed.Error.isEmpty()) {
        Complain(parsed.Error + QStringLiteral("\nTry 'quillon-check --help'."));
        return Trouble;
    }
    TOutputBuffer out(STDOUT_FILENO);
    if (parsed.Options.Help) {
        out << UsageText;
        out.Flush();
        return AllMatch;
    }

    if (parsed.Options.Site) {
        const TSiteCheck site = CheckSite();
        out << site.Report;
        out.Flush();
        if (site.Failure.isEmpty())
            return AllMatch;
        Complain(site.Failure);
        return Trouble;
    }

    const bool colour = ::isatty(STDOUT_FILENO) && !std::getenv("NO_COLOR");
    std::unique_ptr<TRecordReport> report;
    if (parsed.Options.Json)
        report = std::make_unique<TJsonLinesReport>(out, parsed.Options.OnlyMismatches);
    else
        report = std::make_unique<TSummaryReport>(out, colour);

    TExitStatus status = AllMatch;
    if (parsed.Options.Fetch) {
        try {
            status = CheckFetched(parsed.Options.FetchOptions, *report, out);
        } catch (const EFetchInterrupted& e) {
            Complain(e.Message());
            return Interrupted;
        }
    }
    for (const QString& fileName : parsed.Options.Files)
        status = std::max(status, CheckFile(fileName, *report, out));
    out.Flush();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return PrintVersion("quillon-check") ? AllMatch : Trouble;
    try {
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments << DecodeFileName(argv[i]);
        return Run(arguments);
    } catch (const EWriteError& e) {
        if (!e.ReaderGone())
            Complain(e.Message());
    } catch (const std::bad_alloc&) {
        std::fputs("quillon-check: Out of memory.\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillon-check: %s\n", e.what());
    }
    return Trouble;
}
