#include "app/FileExport.h"

#include <QSaveFile>

namespace {

QString FailureText(const QString& AFileName, const QString& AReason) {
    return QStringLiteral("Could not save \"%1\": %2").arg(AFileName, AReason);
}

} // namespace

TExportOutcome WriteWholeFile(const QString& AFileName, const TExportWriter& AWriter,
                              std::stop_token AStop, std::atomic<qsizetype>* AWritten) {
    // Left uncommitted, the temporary file is removed and the name untouched.
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        return {false, FailureText(AFileName, file.errorString())};
    TExportSink sink(file, std::move(AStop), AWritten);
    const bool whole = AWriter(sink);
    // Given bytes it refused, the device may still commit what it holds: a
    // cut file would take the place of a whole one.
    if (sink.Failed()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return {false, FailureText(AFileName, reason)};
    }
    if (!whole)
        return {}; // stopped
    if (!file.commit())
        return {false, FailureText(AFileName, file.errorString())};
    return {true, QString()};
}

TFileExport::TFileExport(QObject* AParent) : QObject(AParent) {}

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

void TFileExport::Start(const QString& AFileName, qsizetype ACount, TExportWriter AWriter) {
    Stop();
    FRunning = true;
    FFileName = AFileName;
    FCount = ACount;
    FWritten = 0;
    FWorker = std::jthread([this, AFileName, Writer = std::move(AWriter),
                            generation = FGeneration](const std::stop_token& AStop) {
        TExportOutcome outcome;
        try {
            outcome = WriteWholeFile(AFileName, Writer, AStop, &FWritten);
        } catch (const std::exception& error) {
            // Nothing may escape a thread (out of memory, say): the owner hears of it.
            outcome.Error = FailureText(AFileName, QString::fromUtf8(error.what()));
        }
        if (AStop.stop_requested())
            return;
        QMetaObject::invokeMethod(
            this, [this, generation, outcome] { End(generation, outcome); }, Qt::QueuedConnection);
    });
}

void TFileExport::End(std::uint64_t AGeneration, const TExportOutcome& AOutcome) {
    if (AGeneration != FGeneration)
        return;
    FWorker.join();
    FRunning = false;
    emit Finished(FFileName, AOutcome.Error);
}

double TFileExport::Progress() const {
    return FCount == 0 ? 1.0 : double(FWritten.load(std::memory_order_relaxed)) / double(FCount);
}
