/*
 * Each call reads the whole event log again and keeps the events from index AMark on. A mark is
 * the number of events logged when it was taken.
 */
#include "site/launcher/StatementLog.h"

size_t EventMark(const TSiteServer& ASite) {
    return ASite.Events().size();
}

std::vector<QJsonObject> StatementsSince(const TSiteServer& ASite, size_t AMark) {
    std::vector<QJsonObject> statements;
    const std::vector<QJsonObject> events = ASite.Events();
    for (size_t i = AMark; i < events.size(); ++i) {
        const QString kind = events[i].value(QStringLiteral("event")).toString();
        // Only "batch" and "rpc" events count as statements; logins and other kinds are skipped.
        if (kind == QStringLiteral("batch") || kind == QStringLiteral("rpc"))
            statements.push_back(events[i]);
    }
    return statements;
}

QStringList StatementTextsSince(const TSiteServer& ASite, size_t AMark) {
    QStringList texts;
    // An event without "sql" adds an empty string, so the texts still line up one to one with the
    // statements.
    for (const QJsonObject& statement : StatementsSince(ASite, AMark))
        texts.append(statement.value(QStringLiteral("sql")).toString());
    return texts;
}

std::vector<QJsonObject> EventsSince(const TSiteServer& ASite, size_t AMark, const QString& AKind) {
    std::vector<QJsonObject> found;
    const std::vector<QJsonObject> events = ASite.Events();
    for (size_t i = AMark; i < events.size(); ++i)
        if (events[i].value(QStringLiteral("event")).toString() == AKind)
            found.push_back(events[i]);
    return found;
}
