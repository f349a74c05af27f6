/*
 * Gives the caller an unopened connection that carries the server's connect string for ADatabase.
 */
#include "site/launcher/SiteConnection.h"

std::unique_ptr<TMSConnection> SiteConnection(TSiteServer& ASite, const QString& ADatabase) {
    auto connection = std::make_unique<TMSConnection>(nullptr);
    connection->Options()->SetDefaultLockTimeout(-1);
    connection->SetConnectString(ASite.ConnectString(ADatabase));
    return connection;
}
