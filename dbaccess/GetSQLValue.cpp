/*
 * Fetches a single value through a query that the connection makes.
 */
#include "dbaccess/BxSQLDatabase.h"

#include "platform/data/MSDataSet.h"

#include <algorithm>
#include <memory>

Variant GetSQLValue(TMSConnection& AConnection, const QString& ASQL,
                    const std::vector<Variant>& AValues) {
    // Created without an owner, so the unique_ptr frees it even if Open raises.
    std::unique_ptr<TCustomMSDataSet> query(AConnection.CreateDataSet(nullptr));
    query->SetReadOnly(true);
    query->SetSQL(ASQL);
    // With three parameters and two values, only the first two are set.
    const int assigned = std::min(query->Params().Count(), int(AValues.size()));
    for (int i = 0; i < assigned; ++i)
        query->Params().Items(i).SetValue(AValues[size_t(i)]);
    query->Open();
    const Variant value = query->FieldCount() > 0 ? query->Fields(0).Value() : Variant::Null();
    query->Close();
    return value;
}
