/*
 * Implements the suite's connection, whose connection string depends on the program name and the
 * linked configuration info. The string is set again whenever either of them changes and once more
 * at each connect. Setting a name or a link looks the string up, and clearing one of them can
 * clear it. A faulty string that came from the configuration info is reported as a database error
 * naming that program, while a string set by hand keeps its own error. The removal notice unlinks
 * a destroyed configuration info.
 */
#include "dbaccess/BxSQLDatabase.h"

#include "config/BrixholtCfg.h"
#include "dbaccess/BxMSAccess.h"
#include "platform/data/DatabaseError.h"

TBxSQLDatabase::TBxSQLDatabase(TComponent* AOwner)
    : TMSConnection(AOwner, [](TMSConnection& AConnection) {
          return std::make_unique<TBxSQLDatabaseOptions>(&AConnection);
      }) {
    // Starts with an empty string and no login prompt.
    ClearConnectString();
    // The program name is still empty here, so this only clears the link and looks nothing up.
    SetBxConfigInfo(nullptr);
    // Only a component being designed that has an owner searches its owner for a configuration
    // info.
    if (!ComponentState().testFlag(TComponentStateFlag::csDesigning) || !AOwner)
        return;
    for (int i = 0; i < AOwner->ComponentCount(); ++i)
        if (auto* info = dynamic_cast<TBxCustomConfigInfo*>(AOwner->Components(i))) {
            SetBxConfigInfo(info);
            // The first match wins; with no program name yet, linking it only asks for its free
            // notice.
            break;
        }
}

const TClassInfo& TBxSQLDatabase::StaticClassInfo() {
    using T = TBxSQLDatabase;
    static const TClassInfo info{
        QStringLiteral("TBxSQLDatabase"),
        &TMSConnection::StaticClassInfo(),
        {
            TextProperty<T>(QStringLiteral("BxVersion"), &T::BxVersion, nullptr),
            TextProperty<T>(QStringLiteral("ProgramName"), &T::ProgramName, &T::SetProgramName),
            ReferenceProperty<T, TBxCustomConfigInfo>(QStringLiteral("BxConfigInfo"),
                                                      &T::BxConfigInfo, &T::SetBxConfigInfo),
            ObjectProperty<T>(QStringLiteral("Options"), &T::Options),
            // Never prompts: the stored value would only mislead.
            BooleanProperty<T>(QStringLiteral("LoginPrompt"), &T::LoginPrompt, &T::SetLoginPrompt,
                               false),
        },
        [](TComponent* AOwner) -> TComponent* { return new TBxSQLDatabase(AOwner); },
    };
    return info;
}

TBxSQLDatabaseOptions* TBxSQLDatabase::Options() const {
    // The cast relies on the options being made by the factory given in the constructor.
    return static_cast<TBxSQLDatabaseOptions*>(TMSConnection::Options());
}

void TBxSQLDatabase::ClearConnectString() {
    SetConnectString(QString());
    // Turned off after every change of the string, so the connection never asks for a login.
    SetLoginPrompt(false);
}

// The program's own string comes from ConnectLib: a fault in it is said to
// be ConnectLib's, not the settings file's.
namespace {

QString ConnectLibStringName(const QString& AProgramName) {
    return QStringLiteral("The connection string of %1 in ConnectLib: ").arg(AProgramName);
}

} // namespace

void TBxSQLDatabase::RefreshConnectString() {
    if (!FBxConfigInfo)
        return;
    const QString text = FBxConfigInfo->GetConnectString(FProgramName);
    try {
        // The parser's error is reworded: for program X the message begins "The connection string
        // of X in ConnectLib: ", followed by the parser's own text.
        SetConnectString(text);
    } catch (const EConnectionStringError& error) {
        throw EDatabaseError(ConnectLibStringName(FProgramName) + error.Message());
    }
    // Reached only when the string was accepted.
    SetLoginPrompt(false);
}

void TBxSQLDatabase::SetProgramName(const QString& AValue) {
    // The old name decides whether an empty name clears anything: an empty name after an empty
    // name leaves a string set by hand alone.
    const QString old = FProgramName;
    FProgramName = AValue;
    if (!AValue.isEmpty())
        RefreshConnectString();
    else if (!old.isEmpty())
        ClearConnectString();
}

void TBxSQLDatabase::SetBxConfigInfo(TBxCustomConfigInfo* AValue) {
    // Stored before the lookup, which reads FBxConfigInfo.
    FBxConfigInfo = AValue;
    if (!AValue) {
        if (!FProgramName.isEmpty())
            ClearConnectString();
        return;
    }
    // Also with the same owner: an owner's notice reaches this component
    // only when the configuration info is freed on its own, not when both
    // go with their owner, nor when they have no owner at all.
    FreeNotification(AValue);
    if (!FProgramName.isEmpty())
        RefreshConnectString();
}

QString TBxSQLDatabase::HelpFilePath() const {
    return FBxConfigInfo ? FBxConfigInfo->GetHelpPath(FProgramName) : QString();
}

QString TBxSQLDatabase::LogFilePath() const {
    return FBxConfigInfo ? FBxConfigInfo->GetLogPath(FProgramName) : QString();
}

TCustomMSDataSet* TBxSQLDatabase::CreateDataSet(TComponent* AOwner) {
    auto* query = new TBxMSQuery(AOwner);
    query->SetDesigning(ComponentState().testFlag(TComponentStateFlag::csDesigning));
    query->SetConnection(this);
    query->AfterConstruction();
    return query;
}

void TBxSQLDatabase::DoConnect() {
    // Fetched afresh, so a changed configuration is used at the next connect.
    RefreshConnectString();
    // Only a string from a linked info with a program name counts as ConnectLib's; otherwise the
    // string set by hand is used as it stands.
    const bool fromConnectLib = FBxConfigInfo && !FProgramName.isEmpty();
    // A blank or whitespace-only string is refused before the base tries it.
    if (fromConnectLib && ConnectString().trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("ConnectLib gives no connection string for %1: it has "
                                            "no row for %1, or its ConnString is empty")
                                 .arg(FProgramName));
    try {
        TMSConnection::DoConnect();
    } catch (const EConnectionStringError& error) {
        // A string set by hand reports its own error unchanged.
        if (!fromConnectLib)
            throw;
        throw EDatabaseError(ConnectLibStringName(FProgramName) + error.Message());
    }
}

void TBxSQLDatabase::Notification(TComponent* AComponent, TOperation AOperation) {
    // Base handling first; a removed configuration info is then unlinked, which also clears the
    // string when a program name is set.
    TMSConnection::Notification(AComponent, AOperation);
    // In a running program too: a link to a destroyed configuration info
    // must not be used.
    if (AOperation == TOperation::opRemove && AComponent && AComponent == FBxConfigInfo)
        SetBxConfigInfo(nullptr);
}
