#pragma once

#include "tools/quillon-check/Utf8Text.h"

#include "platform/errors/Exception.h"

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
class TOutputBuffer : public TUtf8Text {
public:
    // Raises EWriteError at once when ADescriptor is closed or not open for writing.
    explicit TOutputBuffer(int ADescriptor);
    TOutputBuffer(const TOutputBuffer&) = delete;
    TOutputBuffer& operator=(const TOutputBuffer&) = delete;

    // Ends a unit of output (a line); writes out once enough has gathered.
    void EndUnit() {
        if (Size() >= FlushAt)
            Flush();
    }
    // Text made elsewhere (a run of report lines), after what has gathered;
    // a long one goes out as it is, without a copy.
    void Write(std::string_view AText);
    void Flush();

private:
    void WriteOut(std::string_view ABytes);

    static constexpr size_t FlushAt = 1 << 16;
    int FDescriptor;
};
