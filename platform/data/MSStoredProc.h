#pragma once

#include "platform/data/MSDataSet.h"

// A stored procedure call in the ODBC call form
// "{:RETURN_VALUE = CALL name (:A, :B)}". Output values are read once every
// result of the call has been consumed.
class TMSStoredProc : public TCustomMSDataSet {
public:
    explicit TMSStoredProc(TComponent* AOwner) : TCustomMSDataSet(AOwner) {}

    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // Setting a name builds the call text from it and the current parameters,
    // in their order, with the return value first when there is one; while a
    // stored description is restored, its stored call text stands.
    const QString& StoredProcName() const { return FStoredProcName; }
    void SetStoredProcName(const QString& AValue);

    // Runs the call; afterwards the output parameters hold what it returned.
    void ExecProc() { ExecSQL(); }

private:
    QString FStoredProcName;
};
