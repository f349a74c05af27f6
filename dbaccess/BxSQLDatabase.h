#pragma once

// The suite's connection component and the single-value routine.

#include "dbaccess/BxSQLDatabaseOptions.h"

#include "platform/data/MSConnection.h"
#include "platform/data/Variant.h"

#include <QString>
#include <vector>

class TBxCustomConfigInfo;

// A connection that takes its connection string from a configuration info
// for a program name, fetched again at every connect, never prompts for a
// login, and creates the suite's queries (TBxMSQuery). It does not own the
// configuration info; when that is destroyed the link is cleared.
class TBxSQLDatabase : public TMSConnection {
public:
    // Created while designing, it links the first configuration info among
    // its owner's components; in a running program it links none by itself.
    explicit TBxSQLDatabase(TComponent* AOwner);

    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    QString BxVersion() const { return QStringLiteral("2.1"); }

    const QString& ProgramName() const { return FProgramName; }
    // A name looks the connection string up; the empty name after another
    // clears it.
    void SetProgramName(const QString& AValue);
    TBxCustomConfigInfo* BxConfigInfo() const { return FBxConfigInfo; }
    // Linking looks the connection string up (when there is a program name);
    // unlinking clears it.
    void SetBxConfigInfo(TBxCustomConfigInfo* AValue);
    TBxSQLDatabaseOptions* Options() const;

    // The program's help and log paths; empty while no configuration info is
    // linked.
    QString HelpFilePath() const;
    QString LogFilePath() const;

    // A TBxMSQuery on this connection, owned by AOwner (the caller frees it
    // when AOwner is null), designing exactly when this connection is.
    TCustomMSDataSet* CreateDataSet(TComponent* AOwner) override;

protected:
    // Fetches the connection string first; a failed lookup ends the connect.
    void DoConnect() override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;

    // Sets the connection string from the configuration info, also when it
    // answers with the empty string; nothing without a configuration info.
    void RefreshConnectString();
    void ClearConnectString();

private:
    QString FProgramName;
    TBxCustomConfigInfo* FBxConfigInfo = nullptr;
};

// The first column of the first row that ASQL returns on AConnection, null
// when there is no row or no column. Its ":Name" parameters take AValues in
// order; surplus values are ignored, parameters without one are null. Errors
// pass on unchanged.
Variant GetSQLValue(TMSConnection& AConnection, const QString& ASQL,
                    const std::vector<Variant>& AValues);
