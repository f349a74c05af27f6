#pragma once

#include "platform/data/FieldTypes.h"

#include <array>
#include <initializer_list>
#include <span>

// Where a parameter's value comes from when its segment type is fetched.
enum TParamSource {
    // Never set: the call gets no value for it, or only returns one.
    psNone,
    // The key typed under the record list (see TKeyLookup).
    psRecordKey,
    // The local date and time; the month as two digits; the year as four.
    // Each from a reading of the clock of its own.
    psNow,
    psMonth,
    psYear,
    // The test switch.
    psTestFormat,
    // The fixed report key of the GA UCR calls.
    psFixedUCRReportKey,
    // The inputs of the family-violence incident.
    psUCRReportKey,
    psReportingYYMM,
    psAgency,
    psZeroReport,
    // Fixed texts in arguments that the segment functions ignore.
    psDummyReportNo,
    psDummyORI,
    // Always on.
    psTrue,
};

// One parameter of a segment type's statement.
struct TParamDefinition {
    const char* Name = nullptr;
    TFieldType Type = TFieldType::ftUnknown;
    TParamType Direction = TParamType::ptUnknown;
    int Size = 0; // 0: not declared
    TParamSource Source = psNone;
};

// A statement's parameters in the order its text names them, kept in place
// so that a row of the table spells them out where they belong.
class TParamList {
public:
    static constexpr size_t Capacity = 9;

    constexpr TParamList(std::initializer_list<TParamDefinition> AParams) : FCount(AParams.size()) {
        if (AParams.size() > Capacity)
            throw "a statement has more parameters than TParamList::Capacity";
        for (size_t i = 0; i < FCount; ++i)
            FItems[i] = AParams.begin()[i];
    }

    constexpr size_t size() const { return FCount; }
    constexpr const TParamDefinition* begin() const { return FItems.data(); }
    constexpr const TParamDefinition* end() const { return FItems.data() + FCount; }
    constexpr const TParamDefinition& operator[](size_t AIndex) const { return FItems[AIndex]; }

private:
    std::array<TParamDefinition, Capacity> FItems{};
    size_t FCount;
};

// How the typed key reaches the parameter it feeds.
enum TKeyLookup {
    klAsTyped, // as it is typed
    klOffense, // an offense number, sent as the unique key of its offense record
};

// One segment type: the item of the window's segment combo, the component
// of the retrieval's stored description that fetches it, and what that
// component runs.
//
// A query (no procedure name) is a one-row SELECT whose column "Message"
// carries the records; a stored procedure leaves them in its output
// parameter "Submission". Either way the text holds one record line a line.
struct TSegmentTypeRow {
    const char* Name;
    const char* Component;
    const char* StoredProcName; // nullptr: a query
    const char* Statement;      // the SQL text, or the procedure's call text
    TKeyLookup KeyLookup;
    TParamList Params;

    constexpr bool IsStoredProc() const { return StoredProcName != nullptr; }
};

// The segment types, in the order of the window's segment combo: a type's
// index is its place here. Adding a segment type is adding a row; its
// component, parameter settings and retrieval all follow from it.
std::span<const TSegmentTypeRow> SegmentTypeTable();
