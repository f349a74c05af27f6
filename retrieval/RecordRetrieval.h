#pragma once

#include "platform/components/Component.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

class TBxConfigInfo;
class TBxSQLDatabase;
class TCustomMSDataSet;
class TParam;
struct TParamDefinition;
struct TSegmentTypeRow;

// The report key that the GA UCR incident, arrest and clearance always send;
// the family-violence incident's own report key starts as the same text.
inline const QString FixedUCRReportKey = QStringLiteral("GA UCR ReportKey");

// What the user chose for one retrieval: the segment type (an index of
// SegmentTypes.h, -1 for none), the key, the test switch and the inputs that
// only the family-violence incident uses, with the values they start with.
struct TRetrievalRequest {
    int SegmentType = -1;
    QString RecordKey;
    bool TestFormat = false;
    QString UCRReportKey = FixedUCRReportKey;
    QString ReportingYYMM = QStringLiteral("1201");
    QString Agency = QStringLiteral("QH46082");
    bool ZeroReport = false;
};

// Fetches the submission records of one report from the records database,
// through the database's own functions and stored procedures, for the window
// and for quillon-check alike.
//
// Its components (the configuration info, the connection dbOffense and a
// query or stored procedure for each segment type of SegmentTypeTable.h) are
// restored from a stored description when it is created: the settings file
// is read and the connection string of "RMS" is looked up in ConnectLib
// then, so creation fails without them. The connection itself opens at the
// first retrieval and stays open.
class TRecordRetrieval : public TComponent {
public:
    explicit TRecordRetrieval(TComponent* AOwner = nullptr);

    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // The text of the records, one record line per line; empty when the
    // database returned null or nothing, and for a segment type of -1 or out
    // of range, which asks nothing. Every error of the database or of the
    // key lookup passes on; an offense number that is not found raises the
    // variant conversion error of a null value, led by a sentence that names
    // the number. A broken link raises EConnectionLost, saying that the next
    // retrieval connects again.
    QString Retrieve(const TRetrievalRequest& ARequest);

    // From any thread, while another runs Retrieve: stops the statement
    // running and refuses further ones (EOperationCancelled) until
    // AllowStatements, which the retrieving thread calls.
    void Cancel();
    void AllowStatements();

    TBxConfigInfo& BxConfigInfo() const { return *FBxConfigInfo; }
    TBxSQLDatabase& dbOffense() const { return *FdbOffense; }

    // The local date and time, read afresh for every value taken from it.
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };

private:
    template <class T> T* Find(const char* AName) const;
    QString RetrieveText(const TRetrievalRequest& ARequest);
    void SetParam(TParam& AParam, const TParamDefinition& ADefinition, const TSegmentTypeRow& AType,
                  const TRetrievalRequest& ARequest);
    QString LookupReportKey(const QString& AOffenseNo);

    TBxConfigInfo* FBxConfigInfo;
    TBxSQLDatabase* FdbOffense;
    std::vector<TCustomMSDataSet*> FStatements; // by segment type
};

// The stored description the retrieval is restored from: RecordRetrieval.desc
// with the components of the segment-type table added.
const QString& RecordRetrievalDescription();

// Makes the classes of that description known by their names.
void RegisterRetrievalClasses();
