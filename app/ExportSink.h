#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QtGlobal>
#include <atomic>
#include <stop_token>

// Where a writer of records puts its bytes: gathered and handed to the device
// in large pieces, so that a million records cost a few dozen writes. It also
// carries what the writer and whoever waits for it share: whether to stop, and
// how many records are written so far.
class TExportSink {
public:
    explicit TExportSink(QIODevice& AOut, std::stop_token AStop = {},
                         std::atomic<qsizetype>* AWritten = nullptr)
        : FOut(AOut), FStop(std::move(AStop)), FWritten(AWritten) {}

    void Append(QByteArrayView ABytes) {
        FPending.append(ABytes);
        FlushWhenFull();
    }
    // Room for Count more bytes; Used gives back the end of what was written there.
    char* Room(qsizetype ACount);
    void Used(const char* AEnd);

    // Notes that Count records are written; false when the writer should end
    // now: it was asked to stop, or the device refused bytes.
    bool Advance(qsizetype ACount);
    // Writes what is gathered; false when the device refused it.
    bool Flush();
    bool Failed() const { return FFailed; }

private:
    void FlushWhenFull() {
        if (FPending.size() >= PieceBytes)
            Flush();
    }
    static constexpr qsizetype PieceBytes = 1 << 20;

    QIODevice& FOut;
    std::stop_token FStop;
    std::atomic<qsizetype>* FWritten;
    QByteArray FPending;
    bool FFailed = false;
};
