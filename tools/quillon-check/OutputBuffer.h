#pragma once

#include "platform/errors/Exception.h"

#include <QByteArrayView>
#include <QStringView>
#include <string>
#include <string_view>

// The output cannot be written. Raised at the first write that fails, so that
// the checker stops at once instead of reading on for nobody.
class EWriteError : public Exception {
public:
    explicit EWriteError(int AError);
    // The reader of a pipe has gone (the output went to "head", say): that
    // is the reader's choice, not a fault to report.
    bool ReaderGone() const { return FReaderGone; }

private:
    bool FReaderGone;
};

// Collects output as UTF-8 and writes it in large blocks: the checker may
// write a line for each of millions of records. Failed writes raise EWriteError.
class TOutputBuffer {
public:
    // Raises EWriteError at once when ADescriptor is closed or not open for writing.
    explicit TOutputBuffer(int ADescriptor);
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

    // A file name as the file system spells it (platform/text/FileNames.h).
    void AppendFileName(QStringView Name);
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
    int FDescriptor;
    std::string FBytes;
};
