/*
 * Restores the retrieval's components from its stored description and answers each request by
 * filling the parameters of that segment type's prepared statement and running it. The constructor
 * keeps pointers to the connection and to one dataset per table row, in table order, so a
 * request's segment type indexes both the table and FStatements. A run opens a query or executes a
 * procedure, copies the result text out and closes the dataset again.
 */
#include "retrieval/RecordRetrieval.h"

#include "retrieval/ParameterDefinitions.h"
#include "retrieval/SegmentTypeTable.h"
#include "retrieval/SegmentTypes.h"

#include "config/BxConfigInfo.h"
#include "dbaccess/BxSQLDatabase.h"
#include "dbaccess/DbAccessClasses.h"
#include "platform/components/StoredDescription.h"
#include "platform/data/DataClasses.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/MSDataSet.h"

namespace {

// The offense number becomes the unique key of its offense record.
const QString KeyLookupSQL =
    QStringLiteral("SELECT UniqueKey FROM Offense.dbo.Offense WHERE OffenseNo = :OffenseNo");
const QString ConnectionLostText =
    QStringLiteral("The connection to the site database was lost. Execute again to reconnect.");
// What carries the records: a query's column, a stored procedure's output.
const QString MessageColumn = QStringLiteral("Message");
// The procedures' in-out parameter that returns the records, read by name once ExecSQL has run.
const QString SubmissionParam = QStringLiteral("Submission");
// The segment functions take a report number and an ORI that they ignore.
const QString DummyReportNo = QStringLiteral("-DummyRptNo-");
const QString DummyORI = QStringLiteral("BX123456789");

// Closes a dataset on every way out of a call, so that a failure never
// leaves one open with the rows of an earlier call.
class TCloseAfter {
public:
    explicit TCloseAfter(TCustomMSDataSet& ADataSet) : FDataSet(ADataSet) {}
    ~TCloseAfter() { FDataSet.Close(); }
    // Not copyable, so only one guard closes a given dataset.
    TCloseAfter(const TCloseAfter&) = delete;
    TCloseAfter& operator=(const TCloseAfter&) = delete;

private:
    TCustomMSDataSet& FDataSet;
};

} // namespace

void RegisterRetrievalClasses() {
    RegisterDataClasses();
    RegisterDbAccessClasses();
    RegisterClass(TBxConfigInfo::StaticClassInfo());
    RegisterClass(TRecordRetrieval::StaticClassInfo());
}

// A function-local static, so the entry is built once, on first use; its last member makes a new
// retrieval with the given owner.
const TClassInfo& TRecordRetrieval::StaticClassInfo() {
    static const TClassInfo info{
        QStringLiteral("TRecordRetrieval"),
        &TComponent::StaticClassInfo(),
        {},
        [](TComponent* AOwner) -> TComponent* { return new TRecordRetrieval(AOwner); },
    };
    return info;
}

// Registration comes first so that the description's class names are known when it is read, and
// parameter settings need the restored components. ApplyParameterDefinitions has already found
// every row's dataset by the same name and class, so the Find calls for FStatements cannot throw
// here.
TRecordRetrieval::TRecordRetrieval(TComponent* AOwner) : TComponent(AOwner) {
    RegisterRetrievalClasses();
    ReadComponentInto(RecordRetrievalDescription(), *this);
    ApplyParameterDefinitions(*this);
    FBxConfigInfo = Find<TBxConfigInfo>("BxConfigInfo");
    FdbOffense = Find<TBxSQLDatabase>("dbOffense");
    for (const TSegmentTypeRow& type : SegmentTypeTable())
        FStatements.push_back(Find<TCustomMSDataSet>(type.Component));
}

template <class T> T* TRecordRetrieval::Find(const char* AName) const {
    auto* component = dynamic_cast<T*>(FindComponent(QString::fromLatin1(AName)));
    if (!component)
        throw Exception(
            QStringLiteral("The stored description of the record retrieval has no %1 of class %2")
                .arg(QLatin1StringView(AName), T::StaticClassInfo().ClassName));
    return component;
}

// Only a lost connection is caught, to put the advice to execute again in front of its own
// message; every other exception passes unchanged.
QString TRecordRetrieval::Retrieve(const TRetrievalRequest& ARequest) {
    try {
        return RetrieveText(ARequest);
    } catch (const EConnectionLost& lost) {
        throw EConnectionLost(ConnectionLostText + u'\n' + lost.Message());
    }
}

void TRecordRetrieval::Cancel() {
    FdbOffense->Cancel();
}

void TRecordRetrieval::AllowStatements() {
    FdbOffense->AllowStatements();
}

QString TRecordRetrieval::RetrieveText(const TRetrievalRequest& ARequest) {
    // An index outside 0 to SegmentTypeCount - 1, such as the -1 of no choice, runs nothing and
    // gives an empty text.
    if (ARequest.SegmentType < 0 || ARequest.SegmentType >= SegmentTypeCount)
        return {};
    const TSegmentTypeRow& type = SegmentTypeTable()[size_t(ARequest.SegmentType)];
    TCustomMSDataSet& statement = *FStatements[size_t(ARequest.SegmentType)];
    // The statement's parameters stand in the order of the row's, as
    // ApplyParameterDefinitions made sure.
    for (size_t i = 0; i < type.Params.size(); ++i)
        SetParam(statement.Params().Items(int(i)), type.Params[i], type, ARequest);
    // Made only after the parameters are set, so a failed key lookup leaves nothing to close. The
    // returned AsString is built before the guard's destructor runs, so the text is read while the
    // dataset is still open.
    const TCloseAfter close(statement);
    if (type.IsStoredProc()) {
        statement.ExecSQL();
        return statement.ParamByName(SubmissionParam).AsString();
    }
    statement.Open();
    // A query answers with one row, so the current row after Open is the one holding the records.
    return statement.FieldByName(MessageColumn).AsString();
}

void TRecordRetrieval::SetParam(TParam& AParam, const TParamDefinition& ADefinition,
                                const TSegmentTypeRow& AType, const TRetrievalRequest& ARequest) {
    // psNone leaves the parameter untouched, so result and output parameters keep what the call
    // gives them.
    switch (ADefinition.Source) {
    case psNone:
        return;
    case psRecordKey:
        // For a klOffense row, a query of its own first turns the typed offense number into its
        // record's unique key; other rows pass the key as typed.
        AParam.SetAsString(AType.KeyLookup == klOffense ? LookupReportKey(ARequest.RecordKey)
                                                        : ARequest.RecordKey);
        return;
    case psNow:
        AParam.SetAsDateTime(Clock());
        return;
    case psMonth:
        // Two digits, so March gives 03.
        AParam.SetAsString(Clock().toString(QStringLiteral("MM")));
        return;
    case psYear:
        AParam.SetAsString(Clock().toString(QStringLiteral("yyyy")));
        return;
    case psTestFormat:
        AParam.SetAsBoolean(ARequest.TestFormat);
        return;
    case psFixedUCRReportKey:
        AParam.SetAsString(FixedUCRReportKey);
        return;
    case psUCRReportKey:
        AParam.SetAsString(ARequest.UCRReportKey);
        return;
    case psReportingYYMM:
        AParam.SetAsString(ARequest.ReportingYYMM);
        return;
    case psAgency:
        AParam.SetAsString(ARequest.Agency);
        return;
    case psZeroReport:
        AParam.SetAsBoolean(ARequest.ZeroReport);
        return;
    case psDummyReportNo:
        AParam.SetAsString(DummyReportNo);
        return;
    case psDummyORI:
        AParam.SetAsString(DummyORI);
        return;
    case psTrue:
        AParam.SetAsBoolean(true);
        return;
    }
}

QString TRecordRetrieval::LookupReportKey(const QString& AOffenseNo) {
    const Variant key = GetSQLValue(*FdbOffense, KeyLookupSQL, {Variant(AOffenseNo)});
    try {
        // A number that is not found gives null, which has no text form.
        return key.AsString();
    } catch (const EVariantTypeCastError& error) {
        // Said first in words, the key in quotes so that a stray blank shows;
        // the conversion's own text stays, people search for it.
        throw EVariantTypeCastError(
            QStringLiteral("No offense numbered \"%1\" was found.\n").arg(AOffenseNo) +
            error.Message());
    }
}
