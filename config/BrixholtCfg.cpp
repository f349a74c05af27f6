/*
 * Adds per-program lookups to the settings component, and a designer-only way to stop them.
 * SkipFlag and the prompt are process-wide, so a Yes given through one component makes SkipLookups
 * true for every component that is designing. The lookups themselves go through LookupValue, which
 * a derived class supplies.
 */
#include "config/BrixholtCfg.h"

#include "platform/errors/Exception.h"

namespace {

// Shared by every configuration info of the process.
bool SkipFlag = false;

TBxCustomConfigInfo::TLookupErrorPrompt& LookupErrorPrompt() {
    // Until a host installs a prompt the answer is No, so errors while designing count as handled
    // without turning skipping on.
    static TBxCustomConfigInfo::TLookupErrorPrompt prompt = [](const QString&) { return false; };
    return prompt;
}

QString MessageOf(const std::exception& AError) {
    // An Exception gives its own message; any other error gives its what() text read as UTF-8.
    if (const auto* error = dynamic_cast<const Exception*>(&AError))
        return error->Message();
    return QString::fromUtf8(AError.what());
}

} // namespace

const TClassInfo& TBxCustomConfigInfo::StaticClassInfo() {
    using T = TBxCustomConfigInfo;
    // SkipLookups is never stored, so a description read back cannot turn skipping on.
    static const TClassInfo info{
        QStringLiteral("TBxCustomConfigInfo"),
        &TBrixholtIni::StaticClassInfo(),
        {
            BooleanProperty<T>(QStringLiteral("SkipLookups"), &T::SkipLookups, &T::SetSkipLookups)
                .NeverStored(),
        },
        {},
    };
    return info;
}

TBxCustomConfigInfo::TBxCustomConfigInfo(TComponent* AOwner) : TBrixholtIni(AOwner) {}

bool TBxCustomConfigInfo::SkipLookups() const {
    return ComponentState().testFlag(TComponentStateFlag::csDesigning) && SkipFlag;
}

void TBxCustomConfigInfo::SetSkipLookups(bool AValue) {
    // The flag is shared, so this changes it for every component in the process.
    if (ComponentState().testFlag(TComponentStateFlag::csDesigning))
        SkipFlag = AValue;
}

QString TBxCustomConfigInfo::GetConnectString(const QString& AProgramID) {
    const QString site = ConnectionString();
    if (site.isEmpty() || AProgramID.isEmpty())
        return {};
    // The site string is also the value handed back when the program's row says to use the site
    // values.
    QString result = LookupValue(AProgramID, QStringLiteral("ConnString"), site);
    // The overlay goes on again even when the site string came back, which
    // already carries it.
    if (!result.isEmpty())
        result = ApplyConnectionStringOverlay(result, ConnectionStringOverlay());
    return result;
}

QString TBxCustomConfigInfo::GetHelpPath(const QString& AProgramID) {
    if (ConnectionString().isEmpty() || AProgramID.isEmpty())
        return {};
    return LookupValue(AProgramID, QStringLiteral("HelpFile"), HelpFilePath());
}

QString TBxCustomConfigInfo::GetLogPath(const QString& AProgramID) {
    if (ConnectionString().isEmpty() || AProgramID.isEmpty())
        return {};
    return LookupValue(AProgramID, QStringLiteral("LogFile"), LogFilePath());
}

bool TBxCustomConfigInfo::HandleLookupError(const std::exception& AError) {
    if (!ComponentState().testFlag(TComponentStateFlag::csDesigning))
        return false;
    // The class named is always the base one, whatever AError is.
    const QString text = QStringLiteral("Exception: ") + MessageOf(AError) +
                         QStringLiteral("\r\n\r\nDo you want to skip similar lookup operations?");
    // Whatever the answer, the error counts as handled; only Yes sets the shared flag.
    if (LookupErrorPrompt()(text))
        SkipFlag = true;
    return true;
}

void TBxCustomConfigInfo::SetLookupErrorPrompt(TLookupErrorPrompt APrompt) {
    LookupErrorPrompt() = std::move(APrompt);
}
