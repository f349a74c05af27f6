/*
 * Holds the MTIBRS layouts as static row arrays and exposes each one through a span declared in
 * LayoutTables.h. Every segment's layout is CommonHead followed by one per-segment table, and
 * TSegmentMatrices::BuildMatrices joins the two. The per-segment tables therefore start at row 9
 * and position 38, right after the 37 characters of the head (4+1+1+2+4+4+9+12). Widths are kept
 * as decimal text and read as integers only when a TMatrixArray row is set. Recognition reads the
 * level at index 4, the Level row here, and only after the four Blanks characters are all spaces.
 */
#include "segments/LayoutTables.h"

// The MTIBRS segments. Every segment begins with the same eight fields; the
// level digit in position 5 names the segment. Names are kept letter for letter
// as the format publishes them, misspellings included, because users compare
// them with that documentation.

namespace MtibrsLayouts {
namespace {

// Each row: the field name and its width; the comment gives the row number and
// the positions the field takes in a fixed-width record.
// clang-format off
const TLayoutRow CommonHeadRows[] = {
    {"Blanks",                           "4"},    //   1  1-4
    {"Level",                            "1"},    //   2  5
    {"Action Type",                      "1"},    //   3  6
    {"Media Month",                      "2"},    //   4  7-8
    {"Meadia Year",                      "4"},    //   5  9-12
    {"Blanks",                           "4"},    //   6  13-16
    {"ORI",                              "9"},    //   7  17-25
    {"Incident Number",                  "12"},   //   8  26-37
};

// Level 0 in the recognition table. Its 14 characters bring a fixed-width Zero-Report record to 37
// + 14 = 51, the ExpectedLength of MTZeroMatrix. Activity Date stands here at positions 44-51 and
// in Admin at 89-96, so a field name alone does not fix a position.
const TLayoutRow ZeroRows[] = {
    {"Zero Report Month",                "2"},    //   9  38-39
    {"Zero Report Year",                 "4"},    //  10  40-43
    {"Activity Date",                    "8"},    //  11  44-51
};

// Level 1. The 11-character Incident Date/Time and the 30-character Leave Blank make up most of
// its 59 characters, so an Admin record is 96 characters long in fixed-width form. Leave Blank is
// a real row: without it Cargo Theft and Activity Date would be read 30 positions too early.
const TLayoutRow AdminRows[] = {
    {"Incident Date/Time",               "11"},   //   9  38-48
    {"Cleared Exceptionally",            "1"},    //  10  49
    {"Clearance Date",                   "8"},    //  11  50-57
    {"Leave Blank",                      "30"},   //  12  58-87
    {"Cargo Theft",                      "1"},    //  13  88
    {"Activity Date",                    "8"},    //  14  89-96
};

// Level 2. Suspected of Using, Criminal Activity and Weapon are each one repeated field given
// three numbered rows, one per slot. The 34 characters here end an Offense record at position 71.
const TLayoutRow OffenseRows[] = {
    {"Blanks",                           "3"},    //   9  38-40
    {"Attemped/Completed",               "1"},    //  10  41
    {"Suspected of Using 1",             "1"},    //  11  42
    {"Suspected of Using 2",             "1"},    //  12  43
    {"Suspected of Using 3",             "1"},    //  13  44
    {"Location Type",                    "2"},    //  14  45-46
    {"Premises",                         "2"},    //  15  47-48
    {"Method of Entry",                  "1"},    //  16  49
    {"Criminal Activity 1",              "1"},    //  17  50
    {"Criminal Activity 2",              "1"},    //  18  51
    {"Criminal Activity 3",              "1"},    //  19  52
    {"Weapon 1",                         "3"},    //  20  53-55
    {"Weapon 2",                         "3"},    //  21  56-58
    {"Weapon 3",                         "3"},    //  22  59-61
    {"Bias Motivation",                  "2"},    //  23  62-63
    {"MTIBRS Code",                      "4"},    //  24  64-67
    {"DV Related",                       "1"},    //  25  68
    {"Gang Related",                     "1"},    //  26  69
    {"Gambling Related",                 "1"},    //  27  70
    {"Mental Health",                    "1"},    //  28  71
};

// Level 3, the widest layout. Loss Type, ten 19-character groups of description, value and
// recovery date (positions 39-228), two vehicle counts, three 15-character drug groups and 30
// trailing blanks add up to 270, so a fixed-width Property record is 307 characters. Each group
// repeats the same widths, so slot n's positions follow from slot 1; for example Description 4
// starts at 39 + 3 × 19 = 96.
const TLayoutRow PropertyRows[] = {
    {"Loss Type",                        "1"},    //   9  38
    {"Description 1",                    "2"},    //  10  39-40
    {"Value 1",                          "9"},    //  11  41-49
    {"Date Recovered 1",                 "8"},    //  12  50-57
    {"Description 2",                    "2"},    //  13  58-59
    {"Value 2",                          "9"},    //  14  60-68
    {"Date Recovered 2",                 "8"},    //  15  69-76
    {"Description 3",                    "2"},    //  16  77-78
    {"Value 3",                          "9"},    //  17  79-87
    {"Date Recovered 3",                 "8"},    //  18  88-95
    {"Description 4",                    "2"},    //  19  96-97
    {"Value 4",                          "9"},    //  20  98-106
    {"Date Recovered 4",                 "8"},    //  21  107-114
    {"Description 5",                    "2"},    //  22  115-116
    {"Value 5",                          "9"},    //  23  117-125
    {"Date Recovered 5",                 "8"},    //  24  126-133
    {"Description 6",                    "2"},    //  25  134-135
    {"Value 6",                          "9"},    //  26  136-144
    {"Date Recovered 6",                 "8"},    //  27  145-152
    {"Description 7",                    "2"},    //  28  153-154
    {"Value 7",                          "9"},    //  29  155-163
    {"Date Recovered 71",                "8"},    //  30  164-171
    {"Description 8",                    "2"},    //  31  172-173
    {"Value 8",                          "9"},    //  32  174-182
    {"Date Recovered 8",                 "8"},    //  33  183-190
    {"Description 9",                    "2"},    //  34  191-192
    {"Value 9",                          "9"},    //  35  193-201
    {"Date Recovered 9",                 "8"},    //  36  202-209
    {"Description 10",                   "2"},    //  37  210-211
    {"Value 10",                         "9"},    //  38  212-220
    {"Date Recovered 10",                "8"},    //  39  221-228
    {"Stolen Vehicles",                  "2"},    //  40  229-230
    {"Recovered Vehicles",               "2"},    //  41  231-232
    {"Drug Type 1",                      "1"},    //  42  233
    {"Drug Quantity 1",                  "9"},    //  43  234-242
    {"Drug Quantity Fraction 1",         "3"},    //  44  243-245
    {"Drug Measure 1",                   "2"},    //  45  246-247
    {"Drug Type 2",                      "1"},    //  46  248
    {"Drug Quantity 2",                  "9"},    //  47  249-257
    {"Drug Quantity Fraction 2",         "3"},    //  48  258-260
    {"Drug Measure 2",                   "2"},    //  49  261-262
    {"Drug Type 3",                      "1"},    //  50  263
    {"Drug Quantity 3",                  "9"},    //  51  264-272
    {"Drug Quantity Fraction 31",        "3"},    //  52  273-275
    {"Drug Measure 3",                   "2"},    //  53  276-277
    {"Blanks",                           "30"},   //  54  278-307
};

// Level 4. The 30 blanks at row 10 put Victim Type at 71. Ten offender sequence and relationship
// pairs of 4 characters take 90-129 and ten 4-character MTIBRS codes take 130-169, giving 144
// characters after the head and a 181-character record.
const TLayoutRow VictimRows[] = {
    {"Sequence Number",                  "3"},    //   9  38-40
    {"Blanks",                           "30"},   //  10  41-70
    {"Victim Type",                      "1"},    //  11  71
    {"Age",                              "4"},    //  12  72-75
    {"Sex",                              "1"},    //  13  76
    {"Race",                             "1"},    //  14  77
    {"Ethnicity",                        "1"},    //  15  78
    {"Resident Status",                  "1"},    //  16  79
    {"Circumstance 1",                   "2"},    //  17  80-81
    {"Circumstance 2",                   "2"},    //  18  82-83
    {"Justifiable Circumstance",         "1"},    //  19  84
    {"Injury Type 1",                    "1"},    //  20  85
    {"Injury Type 2",                    "1"},    //  21  86
    {"Injury Type 3",                    "1"},    //  22  87
    {"Injury Type 4",                    "1"},    //  23  88
    {"Injury Type 5",                    "1"},    //  24  89
    {"Offender 1 Sequence#",             "2"},    //  25  90-91
    {"Offender 1 Relationship",          "2"},    //  26  92-93
    {"Offender 2 Sequence#",             "2"},    //  27  94-95
    {"Offender 2 Relationship",          "2"},    //  28  96-97
    {"Offender 3 Sequence#",             "2"},    //  29  98-99
    {"Offender 3 Relationship",          "2"},    //  30  100-101
    {"Offender 4 Sequence#",             "2"},    //  31  102-103
    {"Offender 4 Relationship",          "2"},    //  32  104-105
    {"Offender 5 Sequence#",             "2"},    //  33  106-107
    {"Offender 5 Relationship",          "2"},    //  34  108-109
    {"Offender 6 Sequence#",             "2"},    //  35  110-111
    {"Offender 6 Relationship",          "2"},    //  36  112-113
    {"Offender 7 Sequence#",             "2"},    //  37  114-115
    {"Offender 7 Relationship",          "2"},    //  38  116-117
    {"Offender 8 Sequence#",             "2"},    //  39  118-119
    {"Offender 8 Relationship",          "2"},    //  40  120-121
    {"Offender 9 Sequence#",             "2"},    //  41  122-123
    {"Offender 9 Relationship",          "2"},    //  42  124-125
    {"Offender 10 Sequence#",            "2"},    //  43  126-127
    {"Offender 10 Relationship",         "2"},    //  44  128-129
    {"MTIBRS Code 1",                    "4"},    //  45  130-133
    {"MTIBRS Code 2",                    "4"},    //  46  134-137
    {"MTIBRS Code 3",                    "4"},    //  47  138-141
    {"MTIBRS Code 4",                    "4"},    //  48  142-145
    {"MTIBRS Code 5",                    "4"},    //  49  146-149
    {"MTIBRS Code 6",                    "4"},    //  50  150-153
    {"MTIBRS Code 7",                    "4"},    //  51  154-157
    {"MTIBRS Code 8",                    "4"},    //  52  158-161
    {"MTIBRS Code 9",                    "4"},    //  53  162-165
    {"MTIBRS Code 10",                   "4"},    //  54  166-169
    {"Type of Activity",                 "2"},    //  55  170-171
    {"Assignment Type",                  "1"},    //  56  172
    {"ORI _Other",                       "9"},    //  57  173-181
};

// Level 5, the shortest table: 8 characters, so an Offender record is 45 long. Sequence Number is
// 2 wide here against 3 in the Victim table.
const TLayoutRow OffenderRows[] = {
    {"Sequence Number",                  "2"},    //   9  38-39
    {"Age",                              "4"},    //  10  40-43
    {"Sex",                              "1"},    //  11  44
    {"Race",                             "1"},    //  12  45
};

// Level 6, the last level with a layout, since MtibrsChoice gives no segment for 7, 8 or 9. Its
// 113 characters, with the 31 blanks at 80-110 placing the ten codes at 111-150, make a
// 150-character Arrestee record.
const TLayoutRow ArresteeRows[] = {
    {"Sequence Number",                  "2"},    //   9  38-39
    {"Arrest Number",                    "12"},   //  10  40-51
    {"Arrest Date",                      "8"},    //  11  52-59
    {"Type of Arrest",                   "1"},    //  12  60
    {"Multiple Arrests",                 "1"},    //  13  61
    {"Blanks",                           "3"},    //  14  62-64
    {"Weapon 1",                         "3"},    //  15  65-67
    {"Weapon 2",                         "3"},    //  16  68-70
    {"Age",                              "4"},    //  17  71-74
    {"Sex",                              "1"},    //  18  75
    {"Race",                             "1"},    //  19  76
    {"Ethnicity",                        "1"},    //  20  77
    {"Resident Status",                  "1"},    //  21  78
    {"Disposition",                      "1"},    //  22  79
    {"Blanks",                           "31"},   //  23  80-110
    {"MTIBRS Code 1",                    "4"},    //  24  111-114
    {"MTIBRS Code 2",                    "4"},    //  25  115-118
    {"MTIBRS Code 3",                    "4"},    //  26  119-122
    {"MTIBRS Code 4",                    "4"},    //  27  123-126
    {"MTIBRS Code 5",                    "4"},    //  28  127-130
    {"MTIBRS Code 6",                    "4"},    //  29  131-134
    {"MTIBRS Code 7",                    "4"},    //  30  135-138
    {"MTIBRS Code 8",                    "4"},    //  31  139-142
    {"MTIBRS Code 9",                    "4"},    //  32  143-146
    {"MTIBRS Code 10",                   "4"},    //  33  147-150
};

// clang-format on

} // namespace

// These definitions get external linkage from the extern declarations in the included header;
// without that include, const at namespace scope would make them internal and references from
// other files would not link. Each span is built from an array by a constexpr constructor, so it
// is constant-initialized and already holds its rows during dynamic initialization, even when
// SharedMatrices runs during another file's static setup.
const TLayoutTable CommonHead = CommonHeadRows;
const TLayoutTable Zero = ZeroRows;
const TLayoutTable Admin = AdminRows;
const TLayoutTable Offense = OffenseRows;
const TLayoutTable Property = PropertyRows;
const TLayoutTable Victim = VictimRows;
const TLayoutTable Offender = OffenderRows;
const TLayoutTable Arrestee = ArresteeRows;
} // namespace MtibrsLayouts
