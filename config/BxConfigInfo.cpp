#include "config/BxConfigInfo.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/MSConnection.h"
#include "platform/data/MSDataSet.h"
#include "platform/data/SqlLiteral.h"

#include <memory>

namespace {

// Runs AAction; a fault of a connection string is said to be the settings
// file's, whose string every lookup uses.
template <class Action> void NamingTheSiteString(Action&& AAction) {
    try {
        AAction();
    } catch (const EConnectionStringError& error) {
        throw EDatabaseError(
            QStringLiteral("The settings file's connection string ([DataProvider] ConnStr): ") +
            error.Message());
    }
}

// A connection of the lookup's own on the site database, and a read-only
// query on it. Declared in this order, the query goes before its connection
// on every path out.
struct TLookupQuery {
    std::unique_ptr<TMSConnection> Connection;
    std::unique_ptr<TCustomMSDataSet> Query;

    TLookupQuery(const QString& AConnectString, const QString& ASQL)
        : Connection(std::make_unique<TMSConnection>(nullptr)) {
        // No lock time-out: a lookup waits for the table as long as it takes.
        Connection->Options()->SetDefaultLockTimeout(-1);
        NamingTheSiteString([&] { Connection->SetConnectString(AConnectString); });
        Query.reset(Connection->CreateDataSet(nullptr));
        Query->SetReadOnly(true);
        Query->SetSQL(ASQL);
    }

    void Open() {
        NamingTheSiteString([this] { Query->Open(); });
    }
};

} // namespace

const TClassInfo& TBxConfigInfo::StaticClassInfo() {
    using T = TBxConfigInfo;
    static const TClassInfo info{
        QStringLiteral("TBxConfigInfo"),
        &TBxCustomConfigInfo::StaticClassInfo(),
        {TextProperty<T>(QStringLiteral("BxVersion"), &T::BxVersion, nullptr)},
        [](TComponent* AOwner) -> TComponent* { return new TBxConfigInfo(AOwner); },
    };
    return info;
}

TBxConfigInfo::TBxConfigInfo(TComponent* AOwner) : TBxCustomConfigInfo(AOwner) {}

QString TBxConfigInfo::LookupValue(const QString& AProgramID, const QString& AColumn,
                                   const QString& AInitial) {
    if (SkipLookups())
        return {};
    try {
        TLookupQuery lookup(ConnectionString(),
                            QStringLiteral("SELECT ") + AColumn +
                                QStringLiteral(", UseInitial FROM ConnectLib (readuncommitted) "
                                               "WHERE ProgramID = ") +
                                SqlStringLiteral(AProgramID));
        lookup.Connection->SetLoginPrompt(false);
        lookup.Open();
        if (lookup.Query->IsEmpty())
            return {};
        if (lookup.Query->FieldByName(u"UseInitial").AsBoolean())
            return AInitial;
        return lookup.Query->FieldByName(AColumn).AsString();
    } catch (const std::exception& error) {
        if (!HandleLookupError(error))
            throw;
        return {};
    }
}

void TBxConfigInfo::GetProgramList(QStringList& APrograms) {
    if (SkipLookups())
        return;
    try {
        TLookupQuery lookup(ConnectionString(),
                            QStringLiteral("SELECT ProgramID FROM ConnectLib (readuncommitted) "
                                           "ORDER BY ProgramID"));
        lookup.Open();
        APrograms.clear();
        TField& programID = lookup.Query->FieldByName(u"ProgramID");
        for (lookup.Query->First(); !lookup.Query->Eof(); lookup.Query->Next())
            APrograms.append(programID.AsString());
    } catch (const std::exception& error) {
        if (!HandleLookupError(error))
            throw;
    }
}
