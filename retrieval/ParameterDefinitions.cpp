/*
 * Walks the segment-type table, finds each row's dataset under ARoot and checks its parameters
 * against the row's list, first in count and then place by place in name. Only then does it set
 * each parameter's type, direction and size. The first mismatch throws, and rows already handled
 * keep their settings.
 */
#include "retrieval/ParameterDefinitions.h"

#include "retrieval/SegmentTypeTable.h"

#include "platform/components/Component.h"
#include "platform/data/MSDataSet.h"

namespace {

// Never returns, so each failed check below ends the whole walk.
[[noreturn]] void Stale(const QString& AComponent, const QString& AReason) {
    throw Exception(
        QStringLiteral("The stored description of %1 is out of date: %2").arg(AComponent, AReason));
}

} // namespace

void ApplyParameterDefinitions(TComponent& ARoot) {
    for (const TSegmentTypeRow& type : SegmentTypeTable()) {
        const QString name = QString::fromLatin1(type.Component);
        auto* dataSet = dynamic_cast<TCustomMSDataSet*>(ARoot.FindComponent(name));
        if (!dataSet)
            Stale(name, QStringLiteral("it holds no query or stored procedure of that name"));
        TParams& params = dataSet->Params();
        if (params.Count() != int(type.Params.size()))
            Stale(name, QStringLiteral("its statement has %1 parameters, %2 are declared")
                            .arg(params.Count())
                            .arg(type.Params.size()));
        for (size_t i = 0; i < type.Params.size(); ++i) {
            const TParamDefinition& definition = type.Params[i];
            TParam& param = params.Items(int(i));
            // Names are compared ignoring case, so an :offenseNo in the statement text matches a
            // declared OffenseNo.
            if (param.Name().compare(QLatin1StringView(definition.Name), Qt::CaseInsensitive) != 0)
                Stale(name, QStringLiteral("parameter %1 is %2, %3 is declared")
                                .arg(i + 1)
                                .arg(param.Name(), QLatin1StringView(definition.Name)));
            // Reached only once this place's name has passed the check above.
            param.SetDataType(definition.Type);
            param.SetParamType(definition.Direction);
            param.SetSize(definition.Size);
        }
    }
}
