#include "platform/text/TextEncoding.h"

#include <array>
#include <cstring>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five bytes that
// code page leaves undefined map to the C1 control of the same value, as
// Windows itself does.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

bool HasCp1252Specials(QByteArrayView Bytes) {
    // Most record files are plain ASCII: look eight bytes at a time for a high
    // bit, and only from the first one on byte by byte.
    const char* bytes = Bytes.data();
    const qsizetype size = Bytes.size();
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, bytes + i, sizeof word);
        if (word & 0x8080808080808080ull)
            break;
    }
    for (; i < size; ++i)
        if (static_cast<unsigned char>(bytes[i] - 0x80) < 0x20)
            return true;
    return false;
}

} // namespace

void DecodeWindows1252Into(QByteArrayView Bytes, QString& Out) {
    const qsizetype start = Out.size();
    Out.append(QLatin1StringView(Bytes.data(), Bytes.size()));
    if (!HasCp1252Specials(Bytes))
        return;
    char16_t* text = reinterpret_cast<char16_t*>(Out.data()) + start;
    for (qsizetype i = 0; i < Bytes.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0x80 && c < 0xA0)
            text[i] = Cp1252High[c - 0x80];
    }
}

int Windows1252Code(char16_t Character) {
    const bool special = Character >= 0x80 && Character < 0xA0;
    if (Character <= 0xFF && (!special || Cp1252High[Character - 0x80] == Character))
        return Character;
    for (size_t i = 0; i < Cp1252High.size(); ++i)
        if (Cp1252High[i] == Character)
            return int(0x80 + i);
    return -1;
}

TDetectedEncoding DetectEncoding(QByteArrayView head) {
    const auto starts = [&](std::initializer_list<unsigned char> bom) {
        if (head.size() < qsizetype(bom.size()))
            return false;
        qsizetype i = 0;
        for (unsigned char b : bom)
            if (static_cast<unsigned char>(head[i++]) != b)
                return false;
        return true;
    };
    if (starts({0xEF, 0xBB, 0xBF}))
        return {TTextEncoding::Utf8, 3};
    if (starts({0xFF, 0xFE}))
        return {TTextEncoding::Utf16LE, 2};
    if (starts({0xFE, 0xFF}))
        return {TTextEncoding::Utf16BE, 2};
    return {TTextEncoding::Windows1252, 0};
}
