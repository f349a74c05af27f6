#pragma once

#include <QByteArrayView>
#include <QString>

// How the bytes of a text file are to be read. Without a byte-order mark a
// file is in the Windows ANSI code page (Windows-1252).
enum class TTextEncoding { Windows1252, Utf8, Utf16LE, Utf16BE };

struct TDetectedEncoding {
    TTextEncoding Encoding;
    qsizetype BomLength; // bytes to skip before the text begins
};

// The longest byte-order mark we recognise; DetectEncoding needs this many
// bytes (or the whole file, when it is shorter) to decide.
inline constexpr qsizetype MaxBomLength = 3;

TDetectedEncoding DetectEncoding(QByteArrayView AHead);

// Copies the ASCII bytes at the start of Bytes to Out, widened, and returns
// how many it took: record text is mostly ASCII, and this is the fast path of
// every decoder.
qsizetype WidenAscii(const uchar* ABytes, qsizetype ASize, char16_t* AOut);

// Appends the text of Windows-1252 bytes to Out.
void DecodeWindows1252Into(QByteArrayView ABytes, QString& AOut);

// The Windows-1252 byte of a character, or -1 when the code page has none.
int Windows1252Code(char16_t ACharacter);
