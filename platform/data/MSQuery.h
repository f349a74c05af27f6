#pragma once

#include "platform/data/MSDataSet.h"

// A query: an SQL text with ":Name" parameters on a connection.
class TMSQuery : public TCustomMSDataSet {
public:
    explicit TMSQuery(TComponent* AOwner) : TCustomMSDataSet(AOwner) {}

    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

protected:
    using TCustomMSDataSet::TCustomMSDataSet;
};
