#include "site/demo/DemoSite.h"

#include "site/demo/AgencyRecords.h"

#include <QJsonArray>

namespace {

constexpr int OffenseCount = 36;
constexpr int FirstOffense = 101;
const QString AgencyORI = QStringLiteral("GA0600000");

QString OffenseNo(int I) {
    return QStringLiteral("2026-%1").arg(FirstOffense + I, 6, 10, QChar(u'0'));
}
QString UniqueKey(int I) {
    return QStringLiteral("OF2026%1").arg(FirstOffense + I, 16, 10, QChar(u'0'));
}
QString ArrestNo(int I) {
    return QStringLiteral("AR-26-%1").arg(I + 1, 4, 10, QChar(u'0'));
}
bool HasArrest(int I) {
    return I % 3 == 1;
}
bool IsFamilyViolence(int I) {
    return I % 4 == 2;
}

QString ConnString(const QString& Database) {
    return QStringLiteral("Provider=SQLOLEDB.1;Data Source=127.0.0.1,${PORT};Initial Catalog=%1;"
                          "User ID=quillon;Password=Quillon-Site-1")
        .arg(Database);
}

class TDemoBuilder {
public:
    explicit TDemoBuilder(unsigned Seed) : FRandom(Seed) {}

    // Records of the given heads for one report, each faulty one time in ten.
    QJsonArray Records(const TReportFacts& Facts, QByteArrayView Heads, bool Delimited) {
        QJsonArray lines;
        for (char head : Heads) {
            const qsizetype rows = FieldCount(head);
            const bool faulty = FRandom() % 10 == 0;
            lines.append(MakeAgencyRecord(head, Facts, Delimited, FRandom,
                                          faulty ? 2 + qsizetype(FRandom() % (rows - 2)) : -1));
        }
        return lines;
    }

    void Add(const char* Routine, const QString& Key, const QJsonArray& Lines) {
        if (!Lines.isEmpty())
            FRecords.append(QJsonObject{{QStringLiteral("routine"), QString::fromLatin1(Routine)},
                                        {QStringLiteral("key"), Key},
                                        {QStringLiteral("text"), Lines}});
    }

    void AddReport(int I) {
        const TReportFacts facts{OffenseNo(I), ArrestNo(I), AgencyORI,
                                 QDate(2026, 1, 1).addDays(I * 2)};
        const bool delimited = I % 5 == 3;
        Add("fnbx_MTIBRS_GetIncidentOffense", facts.OffenseNo, Records(facts, "1", delimited));
        Add("fnbx_MTIBRS_GetSegments_Offense", UniqueKey(I),
            Records(facts, QByteArray(1 + I % 3, '2'), delimited));
        Add("fnbx_MTIBRS_GetSegments_Property", UniqueKey(I),
            Records(facts, QByteArray(I % 4, '3'), delimited));
        Add("fnbx_MTIBRS_GetSegments_Victim", UniqueKey(I),
            Records(facts, QByteArray(1 + I % 2, '4'), delimited));
        Add("fnbx_MTIBRS_GetSegments_Offender", UniqueKey(I),
            Records(facts, QByteArray(1 + (I % 3 == 0), '5'), delimited));
        if (HasArrest(I)) {
            Add("fnbx_MTIBRS_GetSegments_Arrestee", UniqueKey(I), Records(facts, "6", delimited));
            Add("spbx_GAUCR_GetIncidentArrest", facts.ArrestNo, Records(facts, "AA", delimited));
        }
        Add("spbx_GAUCR_GetIncidentOffense", facts.OffenseNo,
            I % 2 ? Records(facts, "GS", delimited) : Records(facts, "G", delimited));
        if (IsFamilyViolence(I))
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

QJsonObject MakeDemoSite(unsigned Seed) {
    return TDemoBuilder(Seed).Build();
}
