#pragma once

#include "segments/SegmentMatrices.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <random>

// Submission records that read like an agency's: fields filled by what their
// names say (dates, ORIs, case numbers, codes), unused numbered slots blank,
// for the demo site and the retrieval benchmark.

// The report a record belongs to.
struct TReportFacts {
    QString OffenseNo; // "2026-000101"
    QString ArrestNo;  // "AR-26-0001"
    QString ORI;       // nine characters, "GA0600000"
    QDate IncidentDate;
};

// One record of the layout that the head (the MTIBRS level digit or the GA UCR
// record-type letter) names. FaultyRow (when not -1) is one character off its
// width. Delimited records have "|" after every field.
QString MakeAgencyRecord(char AHead, const TReportFacts& AFacts, bool ADelimited,
                         std::mt19937& ARandom, qsizetype AFaultyRow = -1);

// The number of fields of the layout that Head names.
qsizetype FieldCount(char AHead);
