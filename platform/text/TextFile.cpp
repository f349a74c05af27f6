#include "platform/text/TextFile.h"

#include "platform/errors/Exception.h"
#include "platform/text/FileNames.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemReason(int Error) {
    return QString::fromLocal8Bit(std::strerror(Error));
}

[[noreturn]] void RaiseOpenError(const QString& FileName, int Error) {
    throw EFOpenError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, SystemReason(Error)));
}

} // namespace

TTextFileReader::TTextFileReader(const QString& FileName) : FFileName(FileName) {
    const QByteArray path = EncodeFileName(FileName);
    FDescriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (FDescriptor < 0)
        RaiseOpenError(FileName, errno);
    FOwnsDescriptor = true;
    struct stat info {};
    if (::fstat(FDescriptor, &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            ::close(FDescriptor);
            FDescriptor = -1;
            RaiseOpenError(FileName, EISDIR);
        }
        if (S_ISREG(info.st_mode))
            FSizeHint = info.st_size;
    }
}

TTextFileReader::TTextFileReader(int Descriptor, const QString& DisplayName)
    : FFileName(DisplayName), FDescriptor(Descriptor) {}

TTextFileReader::~TTextFileReader() {
    if (FOwnsDescriptor && FDescriptor >= 0)
        ::close(FDescriptor);
}

qsizetype TTextFileReader::ReadBytes(char* Buffer, qsizetype Capacity, qsizetype AtLeast) {
    qsizetype total = 0;
    while (total < Capacity) {
        const ssize_t got = ::read(FDescriptor, Buffer + total, size_t(Capacity - total));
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
        if (total >= AtLeast)
            break;
    }
    return total;
}

bool TTextFileReader::ReadChunk(QString& Out) {
    Out.clear();
    if (FAtEnd)
        return false;
    FBuffer.resize(ChunkBytes);
    // One short read is enough once the byte-order mark can be judged.
    const qsizetype got = ReadBytes(FBuffer.data(), ChunkBytes, FDecoder ? 1 : MaxBomLength);
    if (got == 0) {
        FAtEnd = true;
        if (FDecoder)
            FDecoder->FinishInto(Out);
        return !Out.isEmpty();
    }
    QByteArrayView bytes(FBuffer.constData(), got);
    if (!FDecoder) {
        const TDetectedEncoding detected = DetectEncoding(bytes);
        FDecoder.emplace(detected.Encoding);
        bytes = bytes.sliced(detected.BomLength);
    }
    FDecoder->DecodeInto(bytes, Out);
    return true;
}

QString ReadTextFile(const QString& FileName) {
    TTextFileReader reader(FileName);
    QString text;
    if (reader.SizeHint() > 0)
        text.reserve(reader.SizeHint());
    QString chunk;
    while (reader.ReadChunk(chunk))
        text += chunk;
    return text;
}
