#include "OutputBuffer.h"

#include "platform/text/FileNames.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

EWriteError::EWriteError(int AError)
    : Exception(QStringLiteral("Cannot write the output. %1")
                    .arg(QString::fromLocal8Bit(std::strerror(AError)))),
      FReaderGone(AError == EPIPE) {}

TOutputBuffer::TOutputBuffer(int ADescriptor) : FDescriptor(ADescriptor) {
    const int flags = ::fcntl(ADescriptor, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
        throw EWriteError(EBADF);
    FBytes.reserve(FlushAt * 2);
}

void TOutputBuffer::AppendCodePoint(char32_t c) {
    if (c < 0x80) {
        FBytes.push_back(char(c));
    } else if (c < 0x800) {
        FBytes.push_back(char(0xC0 | (c >> 6)));
        FBytes.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        FBytes.push_back(char(0xE0 | (c >> 12)));
        FBytes.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        FBytes.push_back(char(0x80 | (c & 0x3F)));
    } else {
        FBytes.push_back(char(0xF0 | (c >> 18)));
        FBytes.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        FBytes.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        FBytes.push_back(char(0x80 | (c & 0x3F)));
    }
}

TOutputBuffer& TOutputBuffer::operator<<(QStringView Text) {
    const char16_t* text = Text.utf16();
    const qsizetype size = Text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i];
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(text[i + 1])) {
            AppendCodePoint(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else if (QChar::isSurrogate(c)) {
            AppendCodePoint(0xFFFD); // half a pair cannot be written as UTF-8
        } else {
            AppendCodePoint(c);
        }
    }
    return *this;
}

TOutputBuffer& TOutputBuffer::operator<<(long long Number) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, Number);
    FBytes.append(digits, result.ptr);
    return *this;
}

void TOutputBuffer::AppendFileName(QStringView Name) {
    const QByteArray bytes = EncodeFileName(Name);
    FBytes.append(bytes.constData(), size_t(bytes.size()));
}

void TOutputBuffer::AppendJsonEscaped(QStringView Text) {
    static constexpr char Hex[] = "0123456789abcdef";
    const auto escapeUnit = [this](char16_t c) {
        FBytes += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            FBytes.push_back(Hex[(c >> shift) & 0xF]);
    };
    const char16_t* text = Text.utf16();
    const qsizetype size = Text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i];
        switch (c) {
        case u'"':
            FBytes += "\\\"";
            break;
        case u'\\':
            FBytes += "\\\\";
            break;
        case u'\n':
            FBytes += "\\n";
            break;
        case u'\r':
            FBytes += "\\r";
            break;
        case u'\t':
            FBytes += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x2028 || c == 0x2029) {
                escapeUnit(c);
            } else if (QChar::isHighSurrogate(c) && i + 1 < size &&
                       QChar::isLowSurrogate(text[i + 1])) {
                AppendCodePoint(QChar::surrogateToUcs4(c, text[i + 1]));
                ++i;
            } else if (QChar::isSurrogate(c)) {
                escapeUnit(c); // JSON can carry half a pair; UTF-8 cannot
            } else {
                AppendCodePoint(c);
            }
        }
    }
}

void TOutputBuffer::Flush() {
    const char* bytes = FBytes.data();
    size_t left = FBytes.size();
    while (left > 0) {
        const ssize_t written = ::write(FDescriptor, bytes, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            FBytes.clear();
            throw EWriteError(error);
        }
        bytes += written;
        left -= size_t(written);
    }
    FBytes.clear();
}
