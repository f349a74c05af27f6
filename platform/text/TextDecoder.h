#pragma once

#include "platform/text/TextEncoding.h"

#include <QByteArrayView>
#include <QString>
#include <array>

// Decodes a byte stream piece by piece into UTF-16. Wherever the pieces are
// cut, the text is the same as that of the whole stream decoded at once: a
// character split between two pieces is kept back until its last byte comes.
class TTextDecoder {
public:
    explicit TTextDecoder(TTextEncoding AEncoding) : FEncoding(AEncoding) {}

    // Appends the text of Bytes to Out.
    void DecodeInto(QByteArrayView ABytes, QString& AOut);
    // The stream has ended: the bytes of a character it cut short become one
    // U+FFFD, as a bad byte in the middle of the text does.
    void FinishInto(QString& AOut);

private:
    void DecodeUtf8Into(QByteArrayView ABytes, QString& AOut);
    void DecodeUtf16Into(QByteArrayView ABytes, QString& AOut);
    // Completes the kept-back character with the first bytes of a piece, at
    // Out; returns how many bytes of the piece it took.
    qsizetype CompleteUtf8(QByteArrayView ABytes, char16_t*& AOut);
    void Keep(QByteArrayView ABytes);

    TTextEncoding FEncoding;
    std::array<uchar, 3> FPending{}; // the start of a character the last piece cut short
    qsizetype FPendingSize = 0;
};

// Decodes a whole file's bytes, honouring a byte-order mark.
QString DecodeText(QByteArrayView ABytes);
