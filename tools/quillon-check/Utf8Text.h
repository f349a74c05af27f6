#pragma once

#include <QStringView>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

// Output text gathered as UTF-8 bytes. Text is mostly ASCII, and a run of it
// is copied eight characters at a time; only the characters around it are
// encoded one by one.
class TUtf8Text {
public:
    TUtf8Text() = default;
    TUtf8Text(TUtf8Text&&) noexcept = default;
    TUtf8Text& operator=(TUtf8Text&&) noexcept = default;

    TUtf8Text& operator<<(std::string_view AText) {
        if (AText.empty()) // its data may be null, which memcpy may not be handed
            return *this;
        std::memcpy(Room(AText.size()), AText.data(), AText.size());
        FSize += AText.size();
        return *this;
    }
    TUtf8Text& operator<<(char ACharacter) {
        *Room(1) = ACharacter;
        ++FSize;
        return *this;
    }
    // A character that UTF-8 cannot hold (half a surrogate pair) becomes U+FFFD.
    TUtf8Text& operator<<(QStringView AText);
    TUtf8Text& operator<<(long long ANumber);

    // A file name as the file system spells it (platform/text/FileNames.h).
    void AppendFileName(QStringView AName);
    // Text with every character a JSON string may not hold as it is escaped.
    void AppendJsonEscaped(QStringView AText);

    std::string_view View() const { return {FBytes.get(), FSize}; }
    size_t Size() const { return FSize; }
    void Clear() { FSize = 0; }

private:
    // Makes room for Count more bytes and returns where they begin.
    char* Room(size_t ACount) {
        if (FCapacity - FSize < ACount)
            Grow(ACount);
        return FBytes.get() + FSize;
    }
    void Grow(size_t ACount);

    std::unique_ptr<char[]> FBytes;
    size_t FSize = 0;
    size_t FCapacity = 0;
};
