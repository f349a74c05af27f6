// quillon-check: checks whole files of submission records from a terminal or
// a script, with the same breakout the window shows.

#include "CheckOptions.h"
#include "FileCheck.h"
#include "JsonLinesReport.h"
#include "SummaryReport.h"
#include "platform/errors/Exception.h"
#include "platform/text/FileNames.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <unistd.h>

namespace {

enum TExitStatus { AllMatch = 0, SomeMismatch = 1, Trouble = 2 };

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

QString CannotCheck(const QString& FileName, const QString& Reason) {
    return QStringLiteral("Cannot check file \"%1\". %2").arg(FileName, Reason);
}

// Checks one file; a failure to read it is reported, and the other files are
// still checked. A failure to write ends the whole run (EWriteError).
TExitStatus CheckFile(const QString& FileName, TRecordReport& Report, TOutputBuffer& Out) {
    QString failure;
    try {
        const auto reader = OpenInput(FileName);
        return CheckRecords(*reader, FileName, SharedMatrices(), Report) ? AllMatch : SomeMismatch;
    } catch (const EWriteError&) {
        throw;
    } catch (const Exception& e) {
        failure = e.Message();
    } catch (const std::bad_alloc&) {
        failure = CannotCheck(FileName, QStringLiteral("Out of memory."));
    } catch (const std::exception& e) {
        failure = CannotCheck(FileName, QString::fromLocal8Bit(e.what()));
    }
    Out.Flush(); // the report's lines come before the complaint
    Complain(failure);
    return Trouble;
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

    const bool colour = ::isatty(STDOUT_FILENO) && !std::getenv("NO_COLOR");
    std::unique_ptr<TRecordReport> report;
    if (parsed.Options.Json)
        report = std::make_unique<TJsonLinesReport>(out, parsed.Options.OnlyMismatches);
    else
        report = std::make_unique<TSummaryReport>(out, colour);

    TExitStatus status = AllMatch;
    for (const QString& fileName : parsed.Options.Files)
        status = std::max(status, CheckFile(fileName, *report, out));
    out.Flush();
    return status;
}

} // namespace

int main(int argc, char** argv) {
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
