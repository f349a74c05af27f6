#pragma once

#include "site/launcher/SiteServer.h"

#include <QJsonObject>
#include <QStringList>
#include <vector>

// Reading the stand-in's event log from a mark on: take EventMark before the
// step under test, then read what the server received after it.
size_t EventMark(const TSiteServer& ASite);
// The statements (batches and procedure calls) received after AMark.
std::vector<QJsonObject> StatementsSince(const TSiteServer& ASite, size_t AMark);
// Their texts as the server received them: markers read "@P1", "@P2", ...
QStringList StatementTextsSince(const TSiteServer& ASite, size_t AMark);
// The events of one kind ("login", "batch", "rpc", ...) after AMark.
std::vector<QJsonObject> EventsSince(const TSiteServer& ASite, size_t AMark, const QString& AKind);
