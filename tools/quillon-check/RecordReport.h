#pragma once

#include "RecordVerdict.h"

#include <QString>
#include <QStringView>

// Receives the records of each checked file in file order.
class TRecordReport {
public:
    virtual ~TRecordReport() = default;
    virtual void BeginFile(const QString& FileName) = 0;
    virtual void Record(qint64 LineNumber, QStringView Line, const TRecordCut& Cut) = 0;
    // The whole file has been read.
    virtual void EndFile() = 0;
    // Reading stopped early on an error: what was seen is not the whole file.
    virtual void EndFileEarly() = 0;
};

inline bool IsGood(const TRecordCut& Cut) {
    return RecordVerdictOf(Cut) == TRecordVerdict::Match;
}

inline const char* VerdictName(TLengthVerdict Verdict) {
    switch (Verdict) {
    case lvMatch:
        return "match";
    case lvMismatch:
        return "mismatch";
    default:
        return "none";
    }
}
