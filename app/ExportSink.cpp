#include "app/ExportSink.h"

char* TExportSink::Room(qsizetype ACount) {
    const qsizetype at = FPending.size();
    FPending.resize(at + ACount);
    return FPending.data() + at;
}

void TExportSink::Used(const char* AEnd) {
    FPending.resize(AEnd - FPending.constData());
    FlushWhenFull();
}

bool TExportSink::Advance(qsizetype ACount) {
    if (FWritten)
        FWritten->store(ACount, std::memory_order_relaxed);
    return !FFailed && !FStop.stop_requested();
}

bool TExportSink::Flush() {
    // A write that the disk cuts short is no error to the device; the write
    // of the rest then fails and tells the device why.
    for (qsizetype done = 0; !FFailed && done < FPending.size();) {
        const qint64 written = FOut.write(FPending.constData() + done, FPending.size() - done);
        FFailed = written <= 0;
        done += written;
    }
    FPending.resize(0); // keeps its room for the next piece
    return !FFailed;
}
