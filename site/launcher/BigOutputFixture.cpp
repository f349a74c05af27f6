/*
 * Builds a site fixture with one procedure and one record whose text has exactly ALength
 * characters, writes it to APath as compact JSON, and returns the text so a test can compare it
 * with what comes back through the NVARCHAR(MAX) output.
 */
#include "site/launcher/BigOutputFixture.h"

#include "site/launcher/SiteServer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

QString WriteBigOutputFixture(const QString& APath, qsizetype ALength) {
    const QString line = QStringLiteral("GA1INC 2026-000123 BURGLARY Ødegård 李 \U0001F46E\r\n");
    QString text;
    text.reserve(ALength);
    // Sizes count UTF-16 code units, so the emoji counts as two; whole lines go in while they fit,
    // then 'z' pads the rest up to ALength, and an ALength shorter than one line gives all 'z'.
    while (text.size() + line.size() <= ALength)
        text += line;
    text += QString(ALength - text.size(), u'z');
    const QJsonObject fixture{
        {"databases", QJsonArray{"RMS"}},
        {"default_database", "RMS"},
        {"logins", QJsonArray{QJsonObject{{"user", TSiteServer::UserName},
                                          {"password", TSiteServer::Password}}}},
        {"routines", QJsonArray{QJsonObject{
                         {"name", "spbx_Big"},
                         {"kind", "procedure"},
                         {"parameters", QJsonArray{"@Key VARCHAR(10)",
                                                   "@Submission NVARCHAR(MAX) = NULL OUTPUT"}},
                         {"key", "@Key"},
                         {"result", "@Submission"}}}},
        {"records", QJsonArray{QJsonObject{{"routine", "spbx_Big"}, {"key", "1"}, {"text", text}}}},
    };
    QFile file(APath);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(fixture).toJson(QJsonDocument::Compact)) < 0)
        throw std::runtime_error("cannot write the fixture " + APath.toStdString());
    return text;
}
