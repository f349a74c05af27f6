#include "site/demo/DemoSite.h"

#include "site/demo/AgencyRecords.h"

#include <QJsonArray>

namespace {

constexpr int OffenseCount = 36;
constexpr int FirstOffense = 101;
const QString AgencyORI = QStringLiteral("GA0600000");

QString OffenseNo(int AI) {
    return QStringLiteral("2026-%1").arg(FirstOffense + AI, 6, 10, QChar(u'0'));
}
QString UniqueKey(int AI) {
    return QStringLiteral("OF2026%1").arg(FirstOffense + AI, 16, 10, QChar(u'0'));
}
QString ArrestNo(int AI) {
    return QStringLiteral("AR-26-%1").arg(AI + 1, 4, 10, QChar(u'0'));
}
bool HasArrest(int AI) {
    return AI % 3 == 1;
}
bool IsFamilyViolence(int AI) {
    return AI % 4 == 2;
}

QString ConnString(const QString& ADatabase) {
    return QStringLiteral("Provider=SQLOLEDB.1;Data Source=127.0.0.1,${PORT};Initial Catalog=%1;"
                          "User ID=quillon;Password=Quillon-Site-1")
        .arg(ADatabase);
}

class TDemoBuilder {
public:
    explicit TDemoBuilder(unsigned ASeed) : FRandom(ASeed) {}

    // Records of the given heads for one report, each faulty one time in ten.
    QJsonArray Records(const TReportFacts& AFacts, QByteArrayView AHeads, bool ADelimited) {
        QJsonArray lines;
        for (char head : AHeads) {
            const qsizetype rows = FieldCount(head);
            const bool faulty = FRandom() % 10 == 0;
            lines.append(MakeAgencyRecord(head, AFacts, ADelimited, FRandom,
                                          faulty ? 2 + qsizetype(FRandom() % (rows - 2)) : -1));
        }
        return lines;
    }

    void Add(const char* ARoutine, const QString& AKey, const QJsonArray& ALines) {
        if (!ALines.isEmpty())
            FRecords.append(QJsonObject{{QStringLiteral("routine"), QString::fromLatin1(ARoutine)},
                                        {QStringLiteral("key"), AKey},
                                        {QStringLiteral("text"), ALines}});
    }

    void AddReport(int AI) {
        const TReportFacts facts{OffenseNo(AI), ArrestNo(AI), AgencyORI,
                                 QDate(2026, 1, 1).addDays(AI * 2)};
        const bool delimited = AI % 5 == 3;
        Add("fnbx_MTIBRS_GetIncidentOffense", facts.OffenseNo, Records(facts, "1", delimited));
        Add("fnbx_MTIBRS_GetSegments_Offense", UniqueKey(AI),
            Records(facts, QByteArray(1 + AI % 3, '2'), delimited));
        Add("fnbx_MTIBRS_GetSegments_Property", UniqueKey(AI),
            Records(facts, QByteArray(AI % 4, '3'), delimited));
        Add("fnbx_MTIBRS_GetSegments_Victim", UniqueKey(AI),
            Records(facts, QByteArray(1 + AI % 2, '4'), delimited));
        Add("fnbx_MTIBRS_GetSegments_Offender", UniqueKey(AI),
            Records(facts, QByteArray(1 + (AI % 3 == 0), '5'), delimited));
        if (HasArrest(AI)) {
            Add("fnbx_MTIBRS_GetSegments_Arrestee", UniqueKey(AI), Records(facts, "6", delimited));
            Add("spbx_GAUCR_GetIncidentArrest", facts.ArrestNo, Records(facts, "AA", delimited));
        }
        Add("spbx_GAUCR_GetIncidentOffense", facts.OffenseNo,
            AI % 2 ? Records(facts, "GS", delimited) : Records(facts, "G", delimited));
        if (IsFamilyViolence(AI))
            Add("spbx_GAUCR_GetFamilyViolenceIncident", facts.OffenseNo,
                Records(facts, "FVX", delimited));
    }

    QJsonObject Build() {
        QJsonArray offenses;
        for (int i = 0; i < OffenseCount; ++i) {
            offenses.append(QJsonArray{OffenseNo(i), UniqueKey(i)});
            AddReport(i);
        }
        // The month's reports that do not depend on the key.
        const TReportFacts month{OffenseNo(0), ArrestNo(0), AgencyORI, QDate(2026, 3, 1)};
        Add("fnbx_MTIBRS_GetZeroReport", QStringLiteral("*"), Records(month, "0", false));
        Add("spbx_GAUCR_GetClearances", QStringLiteral("*"), Records(month, "CCCC", false));

        const QJsonArray connectLib{
            QJsonArray{"RMS", ConnString(QStringLiteral("RMS")), "\\\\bxfs01\\help\\rms.chm",
                       "C:\\Brixholt\\Logs\\rms.log", 0},
            QJsonArray{"CAD", ConnString(QStringLiteral("CAD")), "\\\\bxfs01\\help\\cad.chm",
                       "C:\\Brixholt\\Logs\\cad.log", 0},
            QJsonArray{"JAIL", ConnString(QStringLiteral("JAIL")), QJsonValue(), QJsonValue(), 1},
            QJsonArray{"MOBILE", QJsonValue(), QJsonValue(), QJsonValue(), 1},
        };
        return QJsonObject{
            {QStringLiteral("comment"),
             QStringLiteral("The demo site: made by site/demo/make_demo_site; do not edit.")},
            {QStringLiteral("include"), QJsonArray{QStringLiteral("rms-objects.json")}},
            {QStringLiteral("databases"), QJsonArray{"RMS", "Offense", "CAD", "JAIL"}},
            {QStringLiteral("default_database"), QStringLiteral("RMS")},
            {QStringLiteral("logins"),
             QJsonArray{QJsonObject{{"user", "quillon"}, {"password", "Quillon-Site-1"}}}},
            {QStringLiteral("tables"),
             QJsonArray{
                 QJsonObject{{"create",
                              "CREATE TABLE RMS.dbo.ConnectLib (ProgramID VARCHAR(20) NOT "
                              "NULL, ConnString VARCHAR(500) NULL, HelpFile VARCHAR(255) "
                              "NULL, LogFile VARCHAR(255) NULL, UseInitial BIT NULL)"},
                             {"rows", connectLib}},
                 QJsonObject{{"create",
                              "CREATE TABLE Offense.dbo.Offense (OffenseNo VARCHAR(15) NOT "
                              "NULL PRIMARY KEY, UniqueKey VARCHAR(22) NOT NULL)"},
                             {"rows", offenses}},
             }},
            {QStringLiteral("records"), FRecords},
        };
    }

private:
    std::mt19937 FRandom;
    QJsonArray FRecords;
};

} // namespace

QJsonObject MakeDemoSite(unsigned ASeed) {
    return TDemoBuilder(ASeed).Build();
}
