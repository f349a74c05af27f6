#pragma once

#include "site/launcher/SiteServer.h"
#include "site/launcher/StatementLog.h"

#include "platform/os/FakeOsServices.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <memory>
#include <vector>

// A workstation of a site: the site's database server (the stand-in, with
// the given fixture) and a machine whose settings file, found beside the
// installed program, names that server.
class TRetrievalSite {
public:
    static inline const QString SettingsFile =
        QStringLiteral("D:\\Apps\\Brixholt.Cfg\\Brixholt.ini");

    explicit TRetrievalSite(const QString& AFixture = QStringLiteral("general.json"))
        : Server(AFixture) {
        Os.SetExecutable(QStringLiteral("D:\\Apps\\Brixholt.App\\Quillon.exe"));
        WriteSettings(Server.ConnectString());
    }

    void WriteSettings(const QString& AConnectString) {
        Os.AddFile(SettingsFile, "[DataProvider]\nConnStr=" + AConnectString.toUtf8() + "\n");
    }
    void WriteSettingsWithoutConnection() {
        Os.AddFile(SettingsFile, "[Paths]\nHelpPath=D:\\Help\n");
    }
    void RemoveSettings() { Os.RemoveFile(SettingsFile); }

    // Where the event log stands now, and the statements (batches and
    // procedure calls) received since.
    size_t Mark() const { return EventMark(Server); }
    std::vector<QJsonObject> StatementsSince(size_t AMark) const {
        return ::StatementsSince(Server, AMark);
    }

    // A statement's parameter values by name ("@P1", or a procedure's own names).
    static QJsonObject ParamValues(const QJsonObject& AStatement) {
        QJsonObject values;
        for (const QJsonValue param : AStatement[u"params"].toArray())
            values.insert(param[u"name"].toString(), param[u"value"]);
        return values;
    }

    mutable TSiteServer Server;
    TFakeOsServices Os;

private:
    TOsServicesOverride FOverride{Os};
};
