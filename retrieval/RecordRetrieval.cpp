#include "RecordRetrieval.h"

#include "ParameterDefinitions.h"
#include "SegmentTypes.h"

#include "BxConfigInfo.h"
#include "BxMSAccess.h"
#include "BxSQLDatabase.h"
#include "DbAccessClasses.h"
#include "platform/components/StoredDescription.h"
#include "platform/data/DataClasses.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/MSStoredProc.h"

namespace {

// The offense number becomes the unique key of its offense record.
const QString KeyLookupSQL =
    QStringLiteral("SELECT UniqueKey FROM Offense.dbo.Offense WHERE OffenseNo = :OffenseNo");
const QString ConnectionLostText =
    QStringLiteral("The connection to the site database was lost. Execute again to reconnect.");
// The segment functions take a report number and an ORI that they ignore.
const QString DummyReportNo = QStringLiteral("-DummyRptNo-");
const QString DummyORI = QStringLiteral("BX123456789");

// Closes a dataset on every way out of a call, so that a failure never
// leaves one open with the rows of an earlier call.
class TCloseAfter {
public:
    explicit TCloseAfter(TCustomMSDataSet& ADataSet) : FDataSet(ADataSet) {}
    ~TCloseAfter() { FDataSet.Close(); }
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

const TClassInfo& TRecordRetrieval::StaticClassInfo() {
    static const TClassInfo info{
        QStringLiteral("TRecordRetrieval"),
        &TComponent::StaticClassInfo(),
        {},
        [](TComponent* AOwner) -> TComponent* { return new TRecordRetrieval(AOwner); },
    };
    return info;
}

TRecordRetrieval::TRecordRetrieval(TComponent* AOwner) : TComponent(AOwner) {
    RegisterRetrievalClasses();
    ReadComponentInto(RecordRetrievalDescription(), *this);
    ApplyParameterDefinitions(*this);
    FBxConfigInfo = Find<TBxConfigInfo>("BxConfigInfo");
    FdbOffense = Find<TBxSQLDatabase>("dbOffense");
    FqryAdmin = Find<TBxMSQuery>("qryAdmin");
    FqryOffense = Find<TBxMSQuery>("qryOffense");
    FqryProperty = Find<TBxMSQuery>("qryProperty");
    FqryVictim = Find<TBxMSQuery>("qryVictim");
    FqryOffender = Find<TBxMSQuery>("qryOffender");
    FqryArrestee = Find<TBxMSQuery>("qryArrestee");
    FqryZero = Find<TBxMSQuery>("qryZero");
    FspGAIncident = Find<TMSStoredProc>("spGAIncident");
    FspGAArrest = Find<TMSStoredProc>("spGAArrest");
    FspGAClearance = Find<TMSStoredProc>("spGAClearance");
    FspGAFAIncident = Find<TMSStoredProc>("spGAFAIncident");
}

template <class T> T* TRecordRetrieval::Find(const char* AName) const {
    auto* component = dynamic_cast<T*>(FindComponent(QString::fromLatin1(AName)));
    if (!component)
        throw Exception(
            QStringLiteral("The stored description of the record retrieval has no %1 of class %2")
                .arg(QLatin1StringView(AName), T::StaticClassInfo().ClassName));
    return component;
}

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
    const QString& key = ARequest.RecordKey;
    const bool test = ARequest.TestFormat;
    switch (ARequest.SegmentType) {
    case stAdmin:
        FqryAdmin->ParamByName(u"OffenseNo").SetAsString(key);
        FqryAdmin->ParamByName(u"ReportingDate").SetAsDateTime(Clock());
        FqryAdmin->ParamByName(u"TestBit").SetAsBoolean(test);
        return QueryMessage(*FqryAdmin);
    case stOffense:
        return SegmentMessage(*FqryOffense, ARequest);
    case stProperty:
        return SegmentMessage(*FqryProperty, ARequest);
    case stVictim:
        return SegmentMessage(*FqryVictim, ARequest);
    case stOffender:
        return SegmentMessage(*FqryOffender, ARequest);
    case stArrestee:
        return SegmentMessage(*FqryArrestee, ARequest);
    case stZeroReporting:
        FqryZero->ParamByName(u"ReportingDate").SetAsDateTime(Clock());
        FqryZero->ParamByName(u"TestBit").SetAsBoolean(test);
        return QueryMessage(*FqryZero);
    case stGAIncident:
        FspGAIncident->ParamByName(u"UCRReportKey").SetAsString(FixedUCRReportKey);
        FspGAIncident->ParamByName(u"OffenseNo").SetAsString(key);
        FspGAIncident->ParamByName(u"TestFormat").SetAsBoolean(test);
        return ProcedureSubmission(*FspGAIncident);
    case stGAArrest:
        FspGAArrest->ParamByName(u"UCRReportKey").SetAsString(FixedUCRReportKey);
        FspGAArrest->ParamByName(u"ArrestNo").SetAsString(key);
        FspGAArrest->ParamByName(u"TestFormat").SetAsBoolean(test);
        return ProcedureSubmission(*FspGAArrest);
    case stGAClearance:
        // The procedure gets no agency: AgencyID is never given a value.
        FspGAClearance->ParamByName(u"ReportingDate").SetAsDateTime(Clock());
        FspGAClearance->ParamByName(u"UCRReportKey").SetAsString(FixedUCRReportKey);
        FspGAClearance->ParamByName(u"TestFormat").SetAsBoolean(test);
        return ProcedureSubmission(*FspGAClearance);
    case stGAFVIncident:
        FspGAFAIncident->ParamByName(u"UCRReportKey").SetAsString(ARequest.UCRReportKey);
        FspGAFAIncident->ParamByName(u"OffenseNo").SetAsString(key);
        FspGAFAIncident->ParamByName(u"TestFormat").SetAsBoolean(test);
        FspGAFAIncident->ParamByName(u"ReportingYYMM").SetAsString(ARequest.ReportingYYMM);
        FspGAFAIncident->ParamByName(u"AgencyORI").SetAsString(ARequest.Agency);
        FspGAFAIncident->ParamByName(u"CreateZeroReport").SetAsBoolean(ARequest.ZeroReport);
        return ProcedureSubmission(*FspGAFAIncident);
    default:
        return {};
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

QString TRecordRetrieval::SegmentMessage(TBxMSQuery& AQuery, const TRetrievalRequest& ARequest) {
    AQuery.ParamByName(u"ReportKey").SetAsString(LookupReportKey(ARequest.RecordKey));
    AQuery.ParamByName(u"ReportNo").SetAsString(DummyReportNo);
    AQuery.ParamByName(u"ORI").SetAsString(DummyORI);
    // Each from its own reading of the clock.
    AQuery.ParamByName(u"Month").SetAsString(Clock().toString(QStringLiteral("MM")));
    AQuery.ParamByName(u"Year").SetAsString(Clock().toString(QStringLiteral("yyyy")));
    AQuery.ParamByName(u"TestBit").SetAsBoolean(ARequest.TestFormat);
    return QueryMessage(AQuery);
}

QString TRecordRetrieval::QueryMessage(TBxMSQuery& AQuery) {
    const TCloseAfter close(AQuery);
    AQuery.Open();
    return AQuery.FieldByName(u"Message").AsString();
}

QString TRecordRetrieval::ProcedureSubmission(TMSStoredProc& AProc) {
    AProc.ParamByName(u"DisableLogging").SetAsBoolean(true);
    const TCloseAfter close(AProc);
    AProc.ExecProc();
    return AProc.ParamByName(u"Submission").AsString();
}
