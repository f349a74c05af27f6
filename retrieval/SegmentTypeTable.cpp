/*
 * Declares the segment types as one constexpr array, each row carrying its statement and its
 * parameters in the order the statement text names them. Query rows select one Message column from
 * a database function. Procedure rows declare RETURN_VALUE and the in-out Submission, and neither
 * is ever set. The five MTIBRS segment rows share one parameter list.
 */
#include "retrieval/SegmentTypeTable.h"

#include "retrieval/SegmentTypes.h"

namespace {

using enum TFieldType;
using enum TParamType;

// A row without a procedure name is a query.
constexpr const char* Query = nullptr;

// clang-format off

// The five MTIBRS segment functions take the same arguments; the report
// number and ORI they ignore.
constexpr TParamList SegmentFunctionParams = {
    {"ReportKey",        ftString,   ptInput,       0,  psRecordKey},
    {"ReportNo",         ftString,   ptInput,       0,  psDummyReportNo},
    {"ORI",              ftString,   ptInput,       0,  psDummyORI},
    {"Month",            ftString,   ptInput,       0,  psMonth},
    {"Year",             ftString,   ptInput,       0,  psYear},
    {"TestBit",          ftBoolean,  ptInput,       0,  psTestFormat},
};

// A row's place is its segment type and its FStatements slot. Admin sends its OffenseNo as typed,
// while the five segment rows pass the key through the offense lookup; Zero Reporting and GA
// Clearance have no psRecordKey parameter, so the typed key is not sent for them. Declared sizes
// fit the defaults sent: the 16 characters of FixedUCRReportKey within 22, the four of "1201" and
// the seven of the default agency. The family-violence row fills all nine places of
// TParamList::Capacity, and a tenth parameter would reach the constructor's throw during constant
// evaluation and stop the build.
constexpr TSegmentTypeRow Rows[] = {
    {"Admin", "qryAdmin", Query,
     "SELECT Message = [RMS].[dbo].[fnbx_MTIBRS_GetIncidentOffense] (:OffenseNo, :ReportingDate, :TestBit)",
     klAsTyped, {
        {"OffenseNo",        ftString,   ptInput,       0,  psRecordKey},
        {"ReportingDate",    ftDateTime, ptInput,       0,  psNow},
        {"TestBit",          ftBoolean,  ptInput,       0,  psTestFormat},
    }},
    {"Offense", "qryOffense", Query,
     "SELECT Message = [RMS].[dbo].[fnbx_MTIBRS_GetSegments_Offense] (:ReportKey, :ReportNo, :ORI, :Month, :Year, :TestBit)",
     klOffense, SegmentFunctionParams},
    {"Property", "qryProperty", Query,
     "SELECT Message = [RMS].[dbo].[fnbx_MTIBRS_GetSegments_Property] (:ReportKey, :ReportNo, :ORI, :Month, :Year, :TestBit)",
     klOffense, SegmentFunctionParams},
    {"Victim", "qryVictim", Query,
     "SELECT Message = [RMS].[dbo].[fnbx_MTIBRS_GetSegments_Victim] (:ReportKey, :ReportNo, :ORI, :Month, :Year, :TestBit)",
     klOffense, SegmentFunctionParams},
    {"Offender", "qryOffender", Query,
     "SELECT Message = [RMS].[dbo].[fnbx_MTIBRS_GetSegments_Offender] (:ReportKey, :ReportNo, :ORI, :Month, :Year, :TestBit)",
     klOffense, SegmentFunctionParams},
    {"Arrestee", "qryArrestee", Query,
     "SELECT Message = [RMS].[dbo].[fnbx_MTIBRS_GetSegments_Arrestee] (:ReportKey, :ReportNo, :ORI, :Month, :Year, :TestBit)",
     klOffense, SegmentFunctionParams},
    // The date goes without a declared direction.
    {"Zero Reporting", "qryZero", Query,
     "SELECT Message = [RMS].[dbo].[fnbx_MTIBRS_GetZeroReport] ( :ReportingDate, :TestBit)",
     klAsTyped, {
        {"ReportingDate",    ftDateTime, ptUnknown,     0,  psNow},
        {"TestBit",          ftBoolean,  ptInput,       0,  psTestFormat},
    }},
    {"GA Incident", "spGAIncident", "spbx_GAUCR_GetIncidentOffense",
     "{:RETURN_VALUE = CALL spbx_GAUCR_GetIncidentOffense (:UCRReportKey, :OffenseNo, :TestFormat, :DisableLogging, :Submission)}",
     klAsTyped, {
        {"RETURN_VALUE",     ftInteger,  ptResult,      0,  psNone},
        {"UCRReportKey",     ftString,   ptInput,       22, psFixedUCRReportKey},
        {"OffenseNo",        ftString,   ptInput,       15, psRecordKey},
        {"TestFormat",       ftBoolean,  ptInput,       0,  psTestFormat},
        {"DisableLogging",   ftBoolean,  ptInput,       0,  psTrue},
        {"Submission",       ftString,   ptInputOutput, 0,  psNone},
    }},
    {"GA Arrest", "spGAArrest", "spbx_GAUCR_GetIncidentArrest",
     "{:RETURN_VALUE = CALL spbx_GAUCR_GetIncidentArrest (:UCRReportKey, :ArrestNo, :TestFormat, :DisableLogging, :Submission)}",
     klAsTyped, {
        {"RETURN_VALUE",     ftInteger,  ptResult,      0,  psNone},
        {"UCRReportKey",     ftString,   ptInput,       22, psFixedUCRReportKey},
        {"ArrestNo",         ftString,   ptInput,       15, psRecordKey},
        {"TestFormat",       ftBoolean,  ptInput,       0,  psTestFormat},
        {"DisableLogging",   ftBoolean,  ptInput,       0,  psTrue},
        {"Submission",       ftString,   ptInputOutput, 0,  psNone},
    }},
    // The procedure gets no agency: AgencyID is never given a value.
    {"GA Clearance", "spGAClearance", "spbx_GAUCR_GetClearances",
     "{:RETURN_VALUE = CALL spbx_GAUCR_GetClearances (:UCRReportKey, :AgencyID, :ReportingDate, :TestFormat, :DisableLogging, :Submission)}",
     klAsTyped, {
        {"RETURN_VALUE",     ftInteger,  ptResult,      0,  psNone},
        {"UCRReportKey",     ftString,   ptInput,       22, psFixedUCRReportKey},
        {"AgencyID",         ftString,   ptInput,       4,  psNone},
        {"ReportingDate",    ftDateTime, ptInput,       0,  psNow},
        {"TestFormat",       ftBoolean,  ptInput,       0,  psTestFormat},
        {"DisableLogging",   ftBoolean,  ptInput,       0,  psTrue},
        {"Submission",       ftString,   ptInputOutput, 0,  psNone},
    }},
    {"GA FV Incident", "spGAFAIncident", "spbx_GAUCR_GetFamilyViolenceIncident",
     "{:RETURN_VALUE = CALL spbx_GAUCR_GetFamilyViolenceIncident (:UCRReportKey, :OffenseNo, :TestFormat, :ReportingYYMM, :AgencyORI, :CreateZeroReport, :DisableLogging, :Submission)}",
     klAsTyped, {
        {"RETURN_VALUE",     ftInteger,  ptResult,      0,  psNone},
        {"UCRReportKey",     ftString,   ptInput,       22, psUCRReportKey},
        {"OffenseNo",        ftString,   ptInput,       15, psRecordKey},
        {"TestFormat",       ftBoolean,  ptInput,       0,  psTestFormat},
        {"ReportingYYMM",    ftString,   ptInput,       4,  psReportingYYMM},
        {"AgencyORI",        ftString,   ptInput,       7,  psAgency},
        {"CreateZeroReport", ftBoolean,  ptInput,       0,  psZeroReport},
        {"DisableLogging",   ftBoolean,  ptInput,       0,  psTrue},
        {"Submission",       ftString,   ptInputOutput, 0,  psNone},
    }},
};

// clang-format on

} // namespace

// Eleven rows, so valid segment types run from 0 to 10. Computed from the array, the count follows
// any row added or removed.
const int SegmentTypeCount = int(std::size(Rows));

// A view of the static array that stays valid for the whole run; no copy is made.
std::span<const TSegmentTypeRow> SegmentTypeTable() {
    return Rows;
}
