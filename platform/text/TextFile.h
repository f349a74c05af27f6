#pragma once

#include "platform/text/TextDecoder.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Reads a text file piece by piece, decoded by its byte-order mark (see
// TextEncoding.h), so that a file of any size can be walked in flat memory.
// Failures raise EFOpenError with a message that names the file and the reason.
class TTextFileReader {
public:
    // Opens FileName (see FileNames.h) for reading.
    explicit TTextFileReader(const QString& AFileName);
    // Reads an already open descriptor (standard input, say) shown as DisplayName.
    // The descriptor stays the caller's.
    TTextFileReader(int ADescriptor, const QString& ADisplayName);
    ~TTextFileReader();
    TTextFileReader(const TTextFileReader&) = delete;
    TTextFileReader& operator=(const TTextFileReader&) = delete;

    // Replaces Out with the next piece of text; false once the file is exhausted.
    bool ReadChunk(QString& AOut);

    // The file's size in bytes when it is a regular file, otherwise -1.
    qint64 SizeHint() const { return FSizeHint; }

    // Reads up to Capacity raw bytes, undecoded, waiting for at least AtLeast
    // of them unless the file ends first; 0 once it is exhausted. For readers
    // that decode the bytes themselves (TLinePieceReader); not to be mixed
    // with ReadChunk.
    qsizetype ReadBytes(char* ABuffer, qsizetype ACapacity, qsizetype ATLeast = 1);

    static constexpr qsizetype ChunkBytes = 1 << 20;

private:
    QString FFileName;
    int FDescriptor = -1;
    bool FOwnsDescriptor = false;
    qint64 FSizeHint = -1;
    QByteArray FBuffer;
    std::optional<TTextDecoder> FDecoder;
    bool FAtEnd = false;
};

// The whole text of a file.
QString ReadTextFile(const QString& AFileName);
