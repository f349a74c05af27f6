#include "SiteTestSupport.h"

#include "platform/data/DatabaseError.h"

#include <gtest/gtest.h>

TSiteServer& GeneralSite() {
    static TSiteServer site(QStringLiteral("general.json"));
    return site;
}

std::unique_ptr<TMSConnection> SiteConnection(TSiteServer& ASite, const QString& ADatabase) {
    auto connection = std::make_unique<TMSConnection>(nullptr);
    connection->Options()->SetDefaultLockTimeout(-1);
    connection->SetConnectString(ASite.ConnectString(ADatabase));
    return connection;
}

size_t EventMark(const TSiteServer& ASite) {
    return ASite.Events().size();
}

std::vector<QJsonObject> StatementsSince(const TSiteServer& ASite, size_t AMark) {
    std::vector<QJsonObject> statements;
    const std::vector<QJsonObject> events = ASite.Events();
    for (size_t i = AMark; i < events.size(); ++i) {
        const QString kind = events[i].value("event").toString();
        if (kind == "batch" || kind == "rpc")
            statements.push_back(events[i]);
    }
    return statements;
}

QString DatabaseErrorOf(const std::function<void()>& AAction) {
    try {
        AAction();
    } catch (const EDatabaseError& error) {
        return error.Message();
    }
    ADD_FAILURE() << "no EDatabaseError";
    return {};
}
