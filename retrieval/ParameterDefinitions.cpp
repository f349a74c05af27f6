#include "ParameterDefinitions.h"

#include "platform/components/Component.h"
#include "platform/data/MSDataSet.h"

#include <span>

namespace {

struct TParamDefinition {
    const char* Name;
    TFieldType Type;
    TParamType Direction;
    int Size = 0; // 0: not declared
};

using enum TFieldType;
using enum TParamType;

// clang-format off
const TParamDefinition AdminParams[] = {
    {"OffenseNo",        ftString,   ptInput},
    {"ReportingDate",    ftDateTime, ptInput},
    {"TestBit",          ftBoolean,  ptInput},
};

const TParamDefinition SegmentParams[] = {
    {"ReportKey",        ftString,   ptInput},
    {"ReportNo",         ftString,   ptInput},
    {"ORI",              ftString,   ptInput},
    {"Month",            ftString,   ptInput},
    {"Year",             ftString,   ptInput},
    {"TestBit",          ftBoolean,  ptInput},
};

const TParamDefinition ZeroParams[] = {
    {"ReportingDate",    ftDateTime, ptUnknown},
    {"TestBit",          ftBoolean,  ptInput},
};

const TParamDefinition GAIncidentParams[] = {
    {"RETURN_VALUE",     ftInteger,  ptResult},
    {"UCRReportKey",     ftString,   ptInput,       22},
    {"OffenseNo",        ftString,   ptInput,       15},
    {"TestFormat",       ftBoolean,  ptInput},
    {"DisableLogging",   ftBoolean,  ptInput},
    {"Submission",       ftString,   ptInputOutput},
};

const TParamDefinition GAArrestParams[] = {
    {"RETURN_VALUE",     ftInteger,  ptResult},
    {"UCRReportKey",     ftString,   ptInput,       22},
    {"ArrestNo",         ftString,   ptInput,       15},
    {"TestFormat",       ftBoolean,  ptInput},
    {"DisableLogging",   ftBoolean,  ptInput},
    {"Submission",       ftString,   ptInputOutput},
};

const TParamDefinition GAClearanceParams[] = {
    {"RETURN_VALUE",     ftInteger,  ptResult},
    {"UCRReportKey",     ftString,   ptInput,       22},
    {"AgencyID",         ftString,   ptInput,       4},
    {"ReportingDate",    ftDateTime, ptInput},
    {"TestFormat",       ftBoolean,  ptInput},
    {"DisableLogging",   ftBoolean,  ptInput},
    {"Submission",       ftString,   ptInputOutput},
};

const TParamDefinition GAFVIncidentParams[] = {
    {"RETURN_VALUE",     ftInteger,  ptResult},
    {"UCRReportKey",     ftString,   ptInput,       22},
    {"OffenseNo",        ftString,   ptInput,       15},
    {"TestFormat",       ftBoolean,  ptInput},
    {"ReportingYYMM",    ftString,   ptInput,       4},
    {"AgencyORI",        ftString,   ptInput,       7},
    {"CreateZeroReport", ftBoolean,  ptInput},
    {"DisableLogging",   ftBoolean,  ptInput},
    {"Submission",       ftString,   ptInputOutput},
};

const struct {
    const char* Component;
    std::span<const TParamDefinition> Params;
} Declarations[] = {
    {"qryAdmin",       AdminParams},
    {"qryOffense",     SegmentParams},
    {"qryProperty",    SegmentParams},
    {"qryVictim",      SegmentParams},
    {"qryOffender",    SegmentParams},
    {"qryArrestee",    SegmentParams},
    {"qryZero",        ZeroParams},
    {"spGAIncident",   GAIncidentParams},
    {"spGAArrest",     GAArrestParams},
    {"spGAClearance",  GAClearanceParams},
    {"spGAFAIncident", GAFVIncidentParams},
};
// clang-format on

[[noreturn]] void Stale(const QString& AComponent, const QString& AReason) {
    throw Exception(
        QStringLiteral("The stored description of %1 is out of date: %2").arg(AComponent, AReason));
}

} // namespace

void ApplyParameterDefinitions(TComponent& ARoot) {
    for (const auto& declaration : Declarations) {
        const QString name = QString::fromLatin1(declaration.Component);
        auto* dataSet = dynamic_cast<TCustomMSDataSet*>(ARoot.FindComponent(name));
        if (!dataSet)
            Stale(name, QStringLiteral("it holds no query or stored procedure of that name"));
        TParams& params = dataSet->Params();
        if (params.Count() != int(declaration.Params.size()))
            Stale(name, QStringLiteral("its statement has %1 parameters, %2 are declared")
                            .arg(params.Count())
                            .arg(declaration.Params.size()));
        for (size_t i = 0; i < declaration.Params.size(); ++i) {
            const TParamDefinition& definition = declaration.Params[i];
            TParam& param = params.Items(int(i));
            if (param.Name().compare(QLatin1StringView(definition.Name), Qt::CaseInsensitive) != 0)
                Stale(name, QStringLiteral("parameter %1 is %2, %3 is declared")
                                .arg(i + 1)
                                .arg(param.Name(), QLatin1StringView(definition.Name)));
            param.SetDataType(definition.Type);
            param.SetParamType(definition.Direction);
            param.SetSize(definition.Size);
        }
    }
}
