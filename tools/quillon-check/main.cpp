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
void Complain(const QString& Message) noexcept {
    try {
        std::fprintf(stderr, "quillon-check: %s\n", EncodeFileName(Message).constData());
    } catch (const std::bad_alloc&) {
        std::fputs("quillon-check: Out of memory.\n", stderr);
    }
}

std::unique_ptr<TTextFileReader> OpenInput(const QString& FileName) {
    if (FileName == u"-")
        return std::make_unique<TTextFileReader>(STDIN_FILENO, QStringLiteral("-"));
    return std::make_unique<TTextFileReader>(FileName);
}

QString CannotCheck(const QString& Subject, const QString& Reason) {
    return QStringLiteral("Cannot check %1. %2").arg(Subject, Reason);
}

// Runs one check, which returns whether every record matched. A failure to
// read the records is reported, and the run goes on. A failure to write ends
// the whole run (EWriteError).
TExitStatus RunCheck(const std::function<bool()>& Check, const QString& Subject,
                     TOutputBuffer& Out) {
    QString failure;
    try {
        return Check() ? AllMatch : SomeMismatch;
    } catch (const EWriteError&) {
        throw;
    } catch (const EFetchInterrupted&) {
        throw;
    } catch (const Exception& e) {
        failure = e.Message();
    } catch (const std::bad_alloc&) {
        failure = CannotCheck(Subject, QStringLiteral("Out of memory."));
    } catch (const std::exception& e) {
        failure = CannotCheck(Subject, QString::fromLocal8Bit(e.what()));
    }
    Out.Flush(); // the report's lines come before the complaint
    Complain(failure);
    return Trouble;
}

TExitStatus CheckFile(const QString& FileName, TRecordReport& Report, TOutputBuffer& Out) {
    return RunCheck(
        [&] {
            const auto reader = OpenInput(FileName);
            return CheckRecords(*reader, FileName, SharedMatrices(), Report);
        },
        QStringLiteral("file \"%1\"").arg(FileName), Out);
}

// The report's records; an error names the report it was met for.
QString FetchReport(const TFetchOptions& Options, const QString& Name) {
    try {
        return FetchRecordText(Options);
    } catch (const EFetchInterrupted&) {
        throw;
    } catch (const Exception& e) {
        throw Exception(CannotCheck(Name, e.Message()));
    }
}

// Fetches the report from the records database and checks it like a file; a
// refusal of the database is reported like a file that cannot be read.
TExitStatus CheckFetched(const TFetchOptions& Options, TRecordReport& Report, TOutputBuffer& Out) {
    const QString name = FetchedReportName(Options);
    return RunCheck(
        [&] { return CheckRecordText(FetchReport(Options, name), name, SharedMatrices(), Report); },
        name, Out);
}

int Run(const QStringList& Arguments) {
    const TParsedArguments parsed = ParseArguments(Arguments);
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
