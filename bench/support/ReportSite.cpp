/*
 * Writes the JSON fixture of a site holding one Offense report. The fixture includes the shared
 * RMS objects and creates a ConnectLib row and an Offense row. The segment routine's text for the
 * report's key is made of ReportLines generated records.
 */
#include "bench/support/ReportSite.h"

#include "site/demo/AgencyRecords.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <random>
#include <stdexcept>

QString WriteReportSite(const QTemporaryDir& ADir) {
    // The seed is fixed, so every run writes the same lines.
    std::mt19937 random(7);
    const TReportFacts facts{ReportOffenseNo, QStringLiteral("AR-26-0500"),
                             QStringLiteral("GA0600000"), QDate(2026, 3, 9)};
    QJsonArray lines;
    for (int i = 0; i < ReportLines; ++i)
        lines.append(MakeAgencyRecord('2', facts, i % 3 == 2, random));
    // The RMS row has UseInitial set and null columns, so a lookup for RMS answers with the site's
    // own connection string. The Offense row maps ReportOffenseNo to the key the routine's text is
    // filed under.
    const QJsonObject fixture{
        {"include", QJsonArray{QStringLiteral(QUILLON_SITE_FIXTURES "/rms-objects.json")}},
        {"default_database", "RMS"},
        {"tables",
         QJsonArray{
             QJsonObject{
                 {"create", "CREATE TABLE RMS.dbo.ConnectLib (ProgramID VARCHAR(20) NOT NULL, "
                            "ConnString VARCHAR(500) NULL, HelpFile VARCHAR(255) NULL, "
                            "LogFile VARCHAR(255) NULL, UseInitial BIT NULL)"},
                 {"rows",
                  QJsonArray{QJsonArray{"RMS", QJsonValue(), QJsonValue(), QJsonValue(), 1}}}},
             QJsonObject{{"create", "CREATE TABLE Offense.dbo.Offense (OffenseNo VARCHAR(15) NOT "
                                    "NULL PRIMARY KEY, UniqueKey VARCHAR(22) NOT NULL)"},
                         {"rows", QJsonArray{QJsonArray{ReportOffenseNo, ReportUniqueKey}}}},
         }},
        {"records", QJsonArray{QJsonObject{{"routine", "fnbx_MTIBRS_GetSegments_Offense"},
                                           {"key", ReportUniqueKey},
                                           {"text", lines}}}},
    };
    const QString path = ADir.filePath(QStringLiteral("report-site.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(fixture).toJson()) < 0)
        throw std::runtime_error("cannot write the report site's fixture");
    return path;
}
