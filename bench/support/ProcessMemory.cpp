/*
 * Reads and resets this process's memory figures through the Linux /proc files.
 */
#include "bench/support/ProcessMemory.h"

#include <QByteArray>
#include <QFile>

long ProcessStatusKiB(const char* AField) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(AField))
            return line.mid(qstrlen(AField)).trimmed().split(' ').first().toLong();
    return -1;
}

void ResetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}
