/*
 * Wraps a POSIX file descriptor as a reader of decoded text. ReadChunk reads up to ChunkBytes raw
 * bytes through ReadBytes. It judges the byte-order mark on the first chunk to create the decoder,
 * then feeds every later chunk to that same decoder, which flushes a character cut short when the
 * file ends. ReadTextFile concatenates all the chunks.
 */
#include "platform/text/TextFile.h"

#include "platform/errors/Exception.h"
#include "platform/text/FileNames.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemReason(int AError) {
    return QString::fromLocal8Bit(std::strerror(AError));
}

[[noreturn]] void RaiseOpenError(const QString& AFileName, int AError) {
    throw EFOpenError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, SystemReason(AError)));
}

} // namespace

TTextFileReader::TTextFileReader(const QString& AFileName) : FFileName(AFileName) {
    const QByteArray path = EncodeFileName(AFileName);
    // The name becomes bytes through EncodeFileName, and O_CLOEXEC closes the descriptor across
    // exec.
    FDescriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (FDescriptor < 0)
        RaiseOpenError(AFileName, errno);
    FOwnsDescriptor = true;
    struct stat info {};
    if (::fstat(FDescriptor, &info) == 0) {
        // Opening a directory read-only succeeds, so the case is caught here. The descriptor is
        // closed before raising, since the destructor does not run for a constructor that throws.
        if (S_ISDIR(info.st_mode)) {
            ::close(FDescriptor);
            FDescriptor = -1;
            RaiseOpenError(AFileName, EISDIR);
        }
        // Only a regular file gets a size hint. Pipes and devices keep -1, as does a failed fstat.
        if (S_ISREG(info.st_mode))
            FSizeHint = info.st_size;
    }
}

TTextFileReader::TTextFileReader(int ADescriptor, const QString& ADisplayName)
    : FFileName(ADisplayName), FDescriptor(ADescriptor) {}

TTextFileReader::~TTextFileReader() {
    if (FOwnsDescriptor && FDescriptor >= 0)
        ::close(FDescriptor);
}

qsizetype TTextFileReader::ReadBytes(char* ABuffer, qsizetype ACapacity, qsizetype ATLeast) {
    qsizetype total = 0;
    while (total < ACapacity) {
        const ssize_t got = ::read(FDescriptor, ABuffer + total, size_t(ACapacity - total));
        // A read of zero bytes means end of file. EINTR retries the read, and any other error
        // raises.
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw EFOpenError(
                QStringLiteral("Cannot read file \"%1\". %2").arg(FFileName, SystemReason(errno)));
        }
        total += got;
        // A pipe hands out what it has: what came is handled before waiting for more.
        if (total >= ATLeast)
            break;
    }
    return total;
}

bool TTextFileReader::ReadChunk(QString& AOut) {
    AOut.clear();
    if (FAtEnd)
        return false;
    FBuffer.resize(ChunkBytes);
    // One short read is enough once the byte-order mark can be judged.
    const qsizetype got = ReadBytes(FBuffer.data(), ChunkBytes, FDecoder ? 1 : MaxBomLength);
    // At the end, one more chunk may still come from the decoder's kept-back bytes. An empty file
    // never creates a decoder and yields nothing.
    if (got == 0) {
        FAtEnd = true;
        if (FDecoder)
            FDecoder->FinishInto(AOut);
        return !AOut.isEmpty();
    }
    QByteArrayView bytes(FBuffer.constData(), got);
    if (!FDecoder) {
        const TDetectedEncoding detected = DetectEncoding(bytes);
        FDecoder.emplace(detected.Encoding);
        bytes = bytes.sliced(detected.BomLength);
    }
    // The chunk can decode to empty text when all its bytes are kept back, and true is still
    // returned.
    FDecoder->DecodeInto(bytes, AOut);
    return true;
}

QString ReadTextFile(const QString& AFileName) {
    TTextFileReader reader(AFileName);
    QString text;
    // Characters never outnumber bytes, so the file size is an upper bound for the reservation.
    if (reader.SizeHint() > 0)
        text.reserve(reader.SizeHint());
    QString chunk;
    while (reader.ReadChunk(chunk))
        text += chunk;
    return text;
}
