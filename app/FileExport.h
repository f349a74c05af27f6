#pragma once

#include "app/ExportSink.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

// What writes a file's content into a sink: false when it stopped before the end.
using TExportWriter = std::function<bool(TExportSink& AOut)>;

struct TExportOutcome {
    bool Written = false; // the file holds the whole content
    QString Error;        // why not, when writing failed; empty when it was stopped
};

// Writes FileName whole or not at all: into a temporary file beside it, which
// takes the name only once every byte is written, so that a failure or a stop
// leaves a file of that name as it was. Stop and Written are handed to the sink.
TExportOutcome WriteWholeFile(const QString& AFileName, const TExportWriter& AWriter,
                              std::stop_token AStop = {},
                              std::atomic<qsizetype>* AWritten = nullptr);

// Writes one file at a time on a worker thread, as WriteWholeFile does, and
// tells the owner's thread when it is done. Whoever starts it keeps the data
// the writer reads alive until then (by sharing it with the writer).
class TFileExport : public QObject {
    Q_OBJECT
public:
    explicit TFileExport(QObject* AParent = nullptr);
    // Stops an export that still runs: its file is left as it was.
    ~TFileExport() override;

    // Starts writing FileName; Count is how many records Writer writes in all.
    void Start(const QString& AFileName, qsizetype ACount, TExportWriter AWriter);
    bool Running() const { return FRunning; }
    QString FileName() const { return FFileName; }
    // The share of the records written so far, from 0 to 1.
    double Progress() const;

signals:
    // The export has ended, in the owner's thread; Error says why the file
    // could not be written, and is empty when it was.
    void Finished(const QString& AFileName, const QString& AError);

private:
    void Stop();
    void End(std::uint64_t AGeneration, const TExportOutcome& AOutcome);

    bool FRunning = false;
    QString FFileName;
    qsizetype FCount = 0;
    std::atomic<qsizetype> FWritten = 0;
    std::uint64_t FGeneration = 0; // tells a stale ending apart
    std::jthread FWorker;
};
