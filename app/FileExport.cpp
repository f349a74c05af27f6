#include "app/FileExport.h"

#include <QSaveFile>

namespace {

QString FailureText(const QString& FileName, const QString& Reason) {
    return QStringLiteral("Could not save \"%1\": %2").arg(FileName, Reason);
}

} // namespace

TExportOutcome WriteWholeFile(const QString& FileName, const TExportWriter& Writer,
                              std::stop_token Stop, std::atomic<qsizetype>* Written) {
    // Left uncommitted, the temporary file is removed and the name untouched.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return {false, FailureText(FileName, file.errorString())};
    TExportSink sink(file, std::move(Stop), Written);
    const bool whole = Writer(sink);
    // Given bytes it refused, the device may still commit what it holds: a
    // cut file would take the place of a whole one.
    if (sink.Failed()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return {false, FailureText(FileName, reason)};
    }
    if (!whole)
        return {}; // stopped
    if (!file.commit())
        return {false, FailureText(FileName, file.errorString())};
    return {true, QString()};
}

TFileExport::TFileExport(QObject* Parent) : QObject(Parent) {}

TFileExport::~TFileExport() {
    Stop();
}

void TFileExport::Stop() {
    if (FWorker.joinable()) {
        FWorker.request_stop();
        FWorker.join();
    }
    ++FGeneration;
    FRunning = false;
}

void TFileExport::Start(const QString& FileName, qsizetype Count, TExportWriter Writer) {
    Stop();
    FRunning = true;
    FFileName = FileName;
    FCount = Count;
    FWritten = 0;
    FWorker = std::jthread([this, FileName, Writer = std::move(Writer),
                            generation = FGeneration](const std::stop_token& stop) {
        TExportOutcome outcome;
        try {
            outcome = WriteWholeFile(FileName, Writer, stop, &FWritten);
        } catch (const std::exception& error) {
            // Nothing may escape a thread (out of memory, say): the owner hears of it.
            outcome.Error = FailureText(FileName, QString::fromUtf8(error.what()));
        }
        if (stop.stop_requested())
            return;
        QMetaObject::invokeMethod(
            this, [this, generation, outcome] { End(generation, outcome); }, Qt::QueuedConnection);
    });
}

void TFileExport::End(std::uint64_t Generation, const TExportOutcome& Outcome) {
    if (Generation != FGeneration)
        return;
    FWorker.join();
    FRunning = false;
    emit Finished(FFileName, Outcome.Error);
}

double TFileExport::Progress() const {
    return FCount == 0 ? 1.0 : double(FWritten.load(std::memory_order_relaxed)) / double(FCount);
}
