#pragma once

#include "segments/RecordVerdict.h"
#include "tools/quillon-check/OutputBuffer.h"
#include "tools/quillon-check/RecordTally.h"

#include "platform/text/TextEncoding.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <variant>

// One record line as a report sees it: measured at once, and cut into its
// fields only for a report that asks (most records match, and a count needs
// no fields). A line of Windows-1252 bytes is measured and cut as it is
// stored, and decoded only for a report that shows its text.
class TCheckedRecord {
public:
    TCheckedRecord(qint64 ANumber, QStringView ALine, const TSegmentMatrices& AMatrices,
                   TRecordCut& AScratch)
        : Number(ANumber), FLine(ALine), FMatrices(AMatrices), FCut(AScratch) {
        MeasureRecord(ALine, FMatrices, FCut);
        Verdict = RecordVerdictOf(FCut);
    }
    // Text is where the line is decoded if its text is asked for.
    TCheckedRecord(qint64 ANumber, QByteArrayView ALine, const TSegmentMatrices& AMatrices,
                   TRecordCut& AScratch, QString& AText)
        : Number(ANumber), FLine(ALine), FMatrices(AMatrices), FCut(AScratch), FText(&AText) {
        MeasureRecord(ALine, FMatrices, FCut);
        Verdict = RecordVerdictOf(FCut);
    }

    // The segment, the lengths and the verdict, without the fields.
    const TRecordCut& Measured() const { return FCut; }
    // The whole cut, fields included.
    const TRecordCut& Cut() {
        if (!FHasFields)
            std::visit([this](auto ALine) { CutRecord(ALine, FMatrices, FCut); }, FLine);
        FHasFields = true;
        return FCut;
    }
    // The line's text, which the cut's spans index.
    QStringView Text() {
        if (const QByteArrayView* bytes = std::get_if<QByteArrayView>(&FLine)) {
            FText->resize(0);
            DecodeWindows1252Into(*bytes, *FText);
            FLine = QStringView(*FText);
        }
        return std::get<QStringView>(FLine);
    }

    const qint64 Number;
    TRecordVerdict Verdict;

private:
    std::variant<QStringView, QByteArrayView> FLine;
    const TSegmentMatrices& FMatrices;
    TRecordCut& FCut;
    QString* FText = nullptr;
    bool FHasFields = false;
};

// Receives the records of each checked file. The lines of a file are reported
// in runs, several at once on different threads, each into text of its own;
// the runs' texts then come back to the report in file order.
class TRecordReport {
public:
    explicit TRecordReport(TOutputBuffer& AOut) : FOut(AOut) {}
    virtual ~TRecordReport() = default;

    virtual void BeginFile(const QString& AFileName) = 0;
    // What the report says of one record, written to Out. Changes nothing in
    // the report, so that runs can be reported side by side.
    virtual void Record(TCheckedRecord& ARecord, TUtf8Text& AOut) const = 0;
    // The text Record wrote for a run of records, runs in file order.
    void WriteRecords(const TUtf8Text& AText) { FOut.Write(AText.View()); }
    // The whole file has been read.
    virtual void EndFile(const TRecordTally& ATally) = 0;
    // Reading stopped early on an error: what was seen is not the whole file.
    virtual void EndFileEarly(const TRecordTally& ATally) = 0;

protected:
    TOutputBuffer& FOut;
};
