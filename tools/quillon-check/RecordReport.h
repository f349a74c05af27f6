#pragma once

#include "OutputBuffer.h"
#include "RecordTally.h"
#include "RecordVerdict.h"

#include <QString>
#include <QStringView>

// One record line as a report sees it: measured at once, and cut into its
// fields only for a report that asks (most records match, and a count needs
// no fields).
class TCheckedRecord {
public:
    TCheckedRecord(qint64 ANumber, QStringView ALine, const TSegmentMatrices& AMatrices,
                   TRecordCut& Scratch)
        : Number(ANumber), Line(ALine), FMatrices(AMatrices), FCut(Scratch) {
        MeasureRecord(Line, FMatrices, FCut);
        Verdict = RecordVerdictOf(FCut);
    }

    // The segment, the lengths and the verdict, without the fields.
    const TRecordCut& Measured() const { return FCut; }
    // The whole cut, fields included.
    const TRecordCut& Cut() {
        if (!FHasFields)
            CutRecord(Line, FMatrices, FCut);
        FHasFields = true;
        return FCut;
    }

    const qint64 Number;
    const QStringView Line;
    TRecordVerdict Verdict;

private:
    const TSegmentMatrices& FMatrices;
    TRecordCut& FCut;
    bool FHasFields = false;
};

// Receives the records of each checked file. The lines of a file are reported
// in runs, several at once on different threads, each into text of its own;
// the runs' texts then come back to the report in file order.
class TRecordReport {
public:
    explicit TRecordReport(TOutputBuffer& AOut) : FOut(AOut) {}
    virtual ~TRecordReport() = default;

    virtual void BeginFile(const QString& FileName) = 0;
    // What the report says of one record, written to Out. Changes nothing in
    // the report, so that runs can be reported side by side.
    virtual void Record(TCheckedRecord& Record, TUtf8Text& Out) const = 0;
    // The text Record wrote for a run of records, runs in file order.
    void WriteRecords(const TUtf8Text& Text) { FOut.Write(Text.View()); }
    // The whole file has been read.
    virtual void EndFile(const TRecordTally& Tally) = 0;
    // Reading stopped early on an error: what was seen is not the whole file.
    virtual void EndFileEarly(const TRecordTally& Tally) = 0;

protected:
    TOutputBuffer& FOut;
};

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
