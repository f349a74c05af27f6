/*
 * Gathers output and sends it to a descriptor with write. EndUnit and Write decide when the
 * gathered bytes go out, and WriteOut repeats until every byte is written.
 */
#include "tools/quillon-check/OutputBuffer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

EWriteError::EWriteError(int AError)
    : Exception(QStringLiteral("Cannot write the output. %1")
                    .arg(QString::fromLocal8Bit(std::strerror(AError)))),
      FReaderGone(AError == EPIPE) {}

TOutputBuffer::TOutputBuffer(int ADescriptor) : FDescriptor(ADescriptor) {
    const int flags = ::fcntl(ADescriptor, F_GETFL);
    // A closed descriptor makes fcntl fail; a read-only one is refused the same way, with EBADF.
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
        throw EWriteError(EBADF);
}

void TOutputBuffer::Write(std::string_view AText) {
    // With 60000 bytes gathered and a 10000-byte text, 70000 is not below 65536, so the gathered
    // bytes go out first and the text follows uncopied, which keeps the order.
    if (Size() + AText.size() < FlushAt) {
        *this << AText;
        return;
    }
    Flush();
    WriteOut(AText);
}

void TOutputBuffer::Flush() {
    const std::string_view gathered = View();
    Clear(); // even when the write fails: the bytes are not written twice
    WriteOut(gathered);
}

void TOutputBuffer::WriteOut(std::string_view ABytes) {
    const char* bytes = ABytes.data();
    size_t left = ABytes.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop advances by what it took; a write
        // interrupted by a signal is retried.
        const ssize_t written = ::write(FDescriptor, bytes, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw EWriteError(errno);
        }
        bytes += written;
        left -= size_t(written);
    }
}
