#pragma once

#include "SiteServer.h"
#include "platform/data/MSConnection.h"

#include <QJsonObject>
#include <memory>
#include <ostream>
#include <vector>

// Lets GoogleTest show a Variant's kind and value.
inline void PrintTo(const Variant& AValue, std::ostream* AOut) {
    *AOut << Variant::TypeName(AValue.VarType()).toStdString();
    if (!AValue.IsClear())
        *AOut << " " << AValue.AsString().toStdString();
}

// One stand-in server with the general fixture for the whole test program.
TSiteServer& GeneralSite();

// An unconnected connection to ASite's database ADatabase that sends no lock
// time-out.
std::unique_ptr<TMSConnection> SiteConnection(TSiteServer& ASite,
                                              const QString& ADatabase = QStringLiteral("RMS"));

// The statements (batches and procedure calls) the server received after
// AMark events (an earlier EventMark).
size_t EventMark(const TSiteServer& ASite);
std::vector<QJsonObject> StatementsSince(const TSiteServer& ASite, size_t AMark);

// The message of the EDatabaseError that AAction raises; fails the test and
// returns "" when it raises none.
QString DatabaseErrorOf(const std::function<void()>& AAction);
