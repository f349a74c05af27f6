#pragma once

#include "config/BrixholtIni.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

// The settings component with the per-program lookups of the suite: a
// program's own connection string, help path and log path, kept by the site
// under the program's identifier. How they are looked up is the business of
// a derived class; this one adds the overlay, the site values that stand in
// when nothing is configured, and a way for a form designer to stop lookups
// that keep failing.
class TBxCustomConfigInfo : public TBrixholtIni {
public:
    explicit TBxCustomConfigInfo(TComponent* AOwner);

    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // True only while designing and while the process-wide skip flag is
    // set; writing outside the designing state does nothing.
    bool SkipLookups() const;
    void SetSkipLookups(bool AValue);

    // Each returns the empty string when the site connection string or
    // AProgramID is empty, without asking the database.
    virtual QString GetConnectString(const QString& AProgramID);
    virtual QString GetHelpPath(const QString& AProgramID);
    virtual QString GetLogPath(const QString& AProgramID);
    // Replaces APrograms with the identifiers of every configured program.
    virtual void GetProgramList(QStringList& APrograms) = 0;

    // True when the error of a lookup has been dealt with (only while
    // designing: the user is asked whether to skip further lookups), False
    // when the caller must raise it again.
    bool HandleLookupError(const std::exception& AError);

    // The question asked by HandleLookupError; answers True for Yes. There is
    // no form designer in this program: a host that has one installs its
    // message box here, and tests answer directly.
    using TLookupErrorPrompt = std::function<bool(const QString& AText)>;
    static void SetLookupErrorPrompt(TLookupErrorPrompt APrompt);

protected:
    // AProgramID's value of column AColumn, or AInitial when the program is
    // told to use the site values.
    virtual QString LookupValue(const QString& AProgramID, const QString& AColumn,
                                const QString& AInitial) = 0;
};
