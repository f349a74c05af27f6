/*
 * Registers TMSStoredProc with its StoredProcName property and builds the ODBC call text whenever
 * that name is set outside loading.
 */
#include "platform/data/MSStoredProc.h"

#include <QStringList>

const TClassInfo& TMSStoredProc::StaticClassInfo() {
    using T = TMSStoredProc;
    static const TClassInfo info{
        QStringLiteral("TMSStoredProc"),
        &TCustomMSDataSet::StaticClassInfo(),
        {
            TextProperty<T>(QStringLiteral("StoredProcName"), &T::StoredProcName,
                            &T::SetStoredProcName),
        },
        [](TComponent* AOwner) -> TComponent* { return new TMSStoredProc(AOwner); },
    };
    return info;
}

// Setting the same name again does nothing. A result parameter goes first wherever it stands in
// the list. With RETURN_VALUE as the result, A and B as the others, and the name P, the text is
// "{:RETURN_VALUE = CALL P (:A, :B)}"; with no parameters it is "{CALL P}". SetSQL then rebuilds
// the parameters, keeping their settings.
void TMSStoredProc::SetStoredProcName(const QString& AValue) {
    if (AValue == FStoredProcName)
        return;
    FStoredProcName = AValue;
    // A stored description holds the call text itself.
    if (ComponentState().testFlag(TComponentStateFlag::csLoading))
        return;
    QString result;
    QStringList arguments;
    for (int i = 0; i < Params().Count(); ++i) {
        const TParam& param = Params().Items(i);
        if (param.ParamType() == TParamType::ptResult)
            result = QStringLiteral(":%1 = ").arg(param.Name());
        else
            arguments.append(u':' + param.Name());
    }
    const QString list = arguments.isEmpty()
                             ? QString()
                             : QStringLiteral(" (%1)").arg(arguments.join(QStringLiteral(", ")));
    SetSQL(QStringLiteral("{%1CALL %2%3}").arg(result, AValue, list));
}
