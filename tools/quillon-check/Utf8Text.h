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

    TUtf8Text& operator<<(std::string_view Text) {
        if (Text.empty()) // its data may be null, which memcpy may not be handed
            return *this;
        std::memcpy(Room(Text.size()), Text.data(), Text.size());
        FSize += Text.size();
        return *this;
    }
    TUtf8Text& operator<<(char Character) {
        *Room(1) = Character;
        ++FSize;
        return *this;
    }
    // A character that UTF-8 cannot hold (half a surrogate pair) becomes U+FFFD.
    TUtf8Text& operator<<(QStringView Text);
    TUtf8Text& operator<<(long long Number);

    // A file name as the file system spells it (platform/text/FileNames.h).
    void AppendFileName(QStringView Name);
    // Text with every character a JSON string may not hold as it is escaped.
    void AppendJsonEscaped(QStringView Text);

    std::string_view View() const { return {FBytes.get(), FSize}; }
    size_t Size() const { return FSize; }
    void Clear() { FSize = 0; }

private:
    // Makes room for Count more bytes and returns where they begin.
    char* Room(size_t Count) {
        if (FCapacity - FSize < Count)
            Grow(Count);
        return FBytes.get() + FSize;
    }
    void Grow(size_t Count);

    std::unique_ptr<char[]> FBytes;
    size_t FSize = 0;
    size_t FCapacity = 0;
};
