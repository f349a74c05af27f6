/*
 * Registers TMSQuery's class information: its name, TCustomMSDataSet as its parent, no properties
 * of its own, and a factory that creates one for an owner.
 */
#include "platform/data/MSQuery.h"

const TClassInfo& TMSQuery::StaticClassInfo() {
    static const TClassInfo info{
        QStringLiteral("TMSQuery"),
        &TCustomMSDataSet::StaticClassInfo(),
        {},
        [](TComponent* AOwner) -> TComponent* { return new TMSQuery(AOwner); },
    };
    return info;
}
