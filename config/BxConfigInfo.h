#pragma once

#include "config/BrixholtCfg.h"

// The configuration info of the suite's programs: looks each program's
// values up in the site database's ConnectLib table, over a connection of its
// own that lives for one lookup.
class TBxConfigInfo : public TBxCustomConfigInfo {
public:
    explicit TBxConfigInfo(TComponent* AOwner);

    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    QString BxVersion() const { return QStringLiteral("2.1"); }

    // Leaves APrograms untouched when the list cannot be read.
    void GetProgramList(QStringList& APrograms) override;

protected:
    QString LookupValue(const QString& AProgramID, const QString& AColumn,
                        const QString& AInitial) override;
};
