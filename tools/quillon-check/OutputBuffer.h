#pragma once

#include <QStringView>
#include <cstdio>
#include <string>
#include <string_view>

// Collects output as UTF-8 and writes it in large blocks: the checker may
// write a line for each of millions of records.
class TOutputBuffer {
public:
    explicit TOutputBuffer(std::FILE* AStream) : FStream(AStream) { FBytes.reserve(FlushAt * 2); }
    ~TOutputBuffer() { Flush(); }
    TOutputBuffer(const TOutputBuffer&) = delete;
    TOutputBuffer& operator=(const TOutputBuffer&) = delete;

    TOutputBuffer& operator<<(std::string_view Text) {
        FBytes.append(Text);
        return *this;
    }
    TOutputBuffer& operator<<(char Character) {
        FBytes.push_back(Character);
        return *this;
    }
    TOutputBuffer& operator<<(QStringView Text);
    TOutputBuffer& operator<<(long long Number);

    // Text with every character a JSON string may not hold as it is escaped.
    void AppendJsonEscaped(QStringView Text);

    // Ends a unit of output (a line); writes out once enough has gathered.
    void EndUnit() {
        if (FBytes.size() >= FlushAt)
            Flush();
    }
    void Flush();

private:
    void AppendCodePoint(char32_t CodePoint);

    static constexpr size_t FlushAt = 1 << 16;
    std::FILE* FStream;
    std::string FBytes;
};
