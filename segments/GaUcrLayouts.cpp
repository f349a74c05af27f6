/*
 * Defines six field layouts as arrays of name-and-width rows and gives each to other files only
 * through a TLayoutTable constant in GaUcrLayouts, since the arrays sit in an anonymous namespace.
 * Row order is field order: a field starts one past the sum of the widths before it, which is how
 * the position column of each row comment follows from the widths. Widths are written as decimal
 * text. Names repeat within a layout, so a field is told apart by its row, not its name.
 */
#include "segments/LayoutTables.h"

// The GA UCR records and the family-violence records. The record-type letter
// in position 1 names the layout. Names are kept letter for letter as the
// format publishes them, misspellings included.

namespace GaUcrLayouts {
namespace {

// Each row: the field name and its width; the comment gives the row number and
// the positions the field takes in a fixed-width record.
// clang-format off
const TLayoutRow IncidentRows[] = {
    {"Record Type",                      "1"},    //   1  1
    {"Transaction Type",                 "1"},    //   2  2
    {"Agency ID",                        "7"},    //   3  3-9
    {"Counts",                           "1"},    //   4  10
    {"GOC",                              "1"},    //   5  11
    {"Offense Code",                     "4"},    //   6  12-15
    {"Blanks",                           "12"},   //   7  16-27
    {"Premise Type",                     "1"},    //   8  28
    {"Blanks",                           "8"},    //   9  29-36
    {"Incident Report Date",             "6"},    //  10  37-42
    {"Incident Report Time",             "4"},    //  11  43-46
    {"Stranger to Stranger",             "1"},    //  12  47
    {"Weapon",                           "1"},    //  13  48
    {"Number Arrested",                  "2"},    //  14  49-50
    {"Arrested at Scene",                "1"},    //  15  51
    {"Property Type",                    "1"},    //  16  52
    {"Stolen/Recovered",                 "1"},    //  17  53
    {"Property Value",                   "6"},    //  18  54-59
    {"Property Type",                    "1"},    //  19  60
    {"Stolen/Recovered",                 "1"},    //  20  61
    {"Property Value",                   "6"},    //  21  62-67
    {"Case Number",                      "4"},    //  22  68-71
    {"Government",                       "1"},    //  23  72
    {"Theft Location",                   "1"},    //  24  73
    {"Recovery Location",                "1"},    //  25  74
    {"Theft date",                       "6"},    //  26  75-80
};

// Arrest layout: 20 rows whose widths sum to 80 (positions 1-80). Its three filler rows are all
// named "Blank", with widths 8, 18 and 5; Case Number sits at 72-75, after the 18-wide blank, so a
// change to any earlier width shifts it.
const TLayoutRow ArrestRows[] = {
    {"Record Type",                      "1"},    //   1  1
    {"Transaction Type",                 "1"},    //   2  2
    {"Contributing Agency",              "7"},    //   3  3-9
    {"Race",                             "1"},    //   4  10
    {"Sex",                              "1"},    //   5  11
    {"Age",                              "2"},    //   6  12-13
    {"Arresting Agency",                 "7"},    //   7  14-20
    {"Date of Arrest",                   "6"},    //   8  21-26
    {"Time of Arrest",                   "4"},    //   9  27-30
    {"Blank",                            "8"},    //  10  31-38
    {"Offense Date",                     "6"},    //  11  39-44
    {"Counts",                           "1"},    //  12  45
    {"GOC",                              "1"},    //  13  46
    {"Offense Code",                     "4"},    //  14  47-50
    {"Arrested At Scene",                "1"},    //  15  51
    {"Offense Location",                 "1"},    //  16  52
    {"Arrest Location",                  "1"},    //  17  53
    {"Blank",                            "18"},   //  18  54-71
    {"Case Number",                      "4"},    //  19  72-75
    {"Blank",                            "5"},    //  20  76-80
};

// Clearance layout: after the first 13 positions (1+1+7+4), six groups, each an offense code and
// two counts, take 3+4+4 = 11 positions apiece, so the groups fill 14-79 and one Filler character
// brings 23 rows to 80. Group n starts at 14 + 11 × (n − 1); group 3 starts at 36 and group 6 at
// 69.
const TLayoutRow ClearanceRows[] = {
    {"Record Type",                      "1"},    //   1  1
    {"Transaction Type",                 "1"},    //   2  2
    {"Agency ID",                        "7"},    //   3  3-9
    {"Reporting Period",                 "4"},    //   4  10-13
    {"Offense Code 1",                   "3"},    //   5  14-16
    {"Cleared Total 1",                  "4"},    //   6  17-20
    {"Cleared Juvenile 1",               "4"},    //   7  21-24
    {"Offense Code 2",                   "3"},    //   8  25-27
    {"Cleared Total 2",                  "4"},    //   9  28-31
    {"Cleared Juvenile 2",               "4"},    //  10  32-35
    {"Offense Code 3",                   "3"},    //  11  36-38
    {"Cleared Total 3",                  "4"},    //  12  39-42
    {"Cleared Juvenile 3",               "4"},    //  13  43-46
    {"Offense Code 4",                   "3"},    //  14  47-49
    {"Cleared Total 4",                  "4"},    //  15  50-53
    {"Cleared Juvenile 4",               "4"},    //  16  54-57
    {"Offense Code 5",                   "3"},    //  17  58-60
    {"Cleared Total 5",                  "4"},    //  18  61-64
    {"Cleared Juvenile 5",               "4"},    //  19  65-68
    {"Offense Code 6",                   "3"},    //  20  69-71
    {"Cleared Total 6",                  "4"},    //  21  72-75
    {"Cleared Juvenile 6",               "4"},    //  22  76-79
    {"Filler",                           "1"},    //  23  80
};

// Family-violence incident layout: 32 rows whose widths sum to 78, so its last field, Negative
// Report Year and Month, ends at 78 and no trailing filler follows. Its first four rows plus
// Incident Date (1+1+7+11+8 = 28) have the same widths and positions as the first five rows of the
// two layouts below.
const TLayoutRow FVIncidentRows[] = {
    {"Record Type",                      "1"},    //   1  1
    {"Transaction Type",                 "1"},    //   2  2
    {"Agency ID",                        "7"},    //   3  3-9
    {"Case Number",                      "11"},   //   4  10-20
    {"Incident Date",                    "8"},    //   5  21-28
    {"Incident Time",                    "4"},    //   6  29-32
    {"Premise Type",                     "1"},    //   7  33
    {"Weapon Type",                      "1"},    //   8  34
    {"Victim Race",                      "1"},    //   9  35
    {"Victim Sex",                       "1"},    //  10  36
    {"Victim DOB",                       "8"},    //  11  37-44
    {"Aggressor Race",                   "1"},    //  12  45
    {"Aggressor Sex",                    "1"},    //  13  46
    {"Aggressor DOB",                    "8"},    //  14  47-54
    {"Children Involved",                "1"},    //  15  55
    {"Children Present",                 "1"},    //  16  56
    {"Previous Complaints",              "1"},    //  17  57
    {"Prior Court Orders",               "1"},    //  18  58
    {"Victim Advised of Remedies",       "1"},    //  19  59
    {"Abuse Type 1",                     "2"},    //  20  60-61
    {"Abuse Type 2",                     "2"},    //  21  62-63
    {"Abuse Type 3",                     "2"},    //  22  64-65
    {"Police Action 1",                  "1"},    //  23  66
    {"Police Action 2",                  "1"},    //  24  67
    {"Police Action 3",                  "1"},    //  25  68
    {"Reason For No Arrest",             "1"},    //  26  69
    {"Aggressor Identified",             "1"},    //  27  70
    {"Substance Abuse",                  "1"},    //  28  71
    {"Aggressor Drugs",                  "1"},    //  29  72
    {"Victim Drugs",                     "1"},    //  30  73
    {"Relationship",                     "1"},    //  31  74
    {"Negative Report Year and Month",   "4"},    //  32  75-78
};

// Supplement layout: after the shared first 28 positions come three more victims and a second
// aggressor, each as race, sex and an 8-wide date of birth, 10 positions apiece, so they fill
// 29-68. Victim k starts at 29 + 10 × (k − 2), so Victim 4 starts at 49. The 12-wide Filler brings
// 18 rows to 80.
const TLayoutRow FVSupplementRows[] = {
    {"Record Type",                      "1"},    //   1  1
    {"Tranaction Type",                  "1"},    //   2  2
    {"Agency ID",                        "7"},    //   3  3-9
    {"Case Number",                      "11"},   //   4  10-20
    {"Incident Date",                    "8"},    //   5  21-28
    {"Victim 2 Race",                    "1"},    //   6  29
    {"Victim 2 Sex",                     "1"},    //   7  30
    {"Victim 2 DOB",                     "8"},    //   8  31-38
    {"Victim 3 Race",                    "1"},    //   9  39
    {"Victim 3 Sex",                     "1"},    //  10  40
    {"Victim 3 DOB",                     "8"},    //  11  41-48
    {"Victim 4 Race",                    "1"},    //  12  49
    {"Victim 4 Sex",                     "1"},    //  13  50
    {"Victim 4 DOB",                     "8"},    //  14  51-58
    {"Aggressor 2 Race",                 "1"},    //  15  59
    {"Aggressor 2 Sex",                  "1"},    //  16  60
    {"Aggressor 2 DOB",                  "8"},    //  17  61-68
    {"Filler",                           "12"},   //  18  69-80
};

// Family-violence clearance layout: 8 rows summing to 49, the shared 28 followed by an 8-wide
// Clearance Date, a 1-wide How Cleared and a 12-wide Filler; it is far shorter than the 80 of the
// GA UCR layouts.
const TLayoutRow FVClearanceRows[] = {
    {"Record Type",                      "1"},    //   1  1
    {"Tranaction Type",                  "1"},    //   2  2
    {"Agency ID",                        "7"},    //   3  3-9
    {"Case Number",                      "11"},   //   4  10-20
    {"Incident Date",                    "8"},    //   5  21-28
    {"Clearance Date",                   "8"},    //   6  29-36
    {"How Cleared",                      "1"},    //   7  37
    {"Filler",                           "12"},   //   8  38-49
};

// clang-format on

} // namespace

// Each constant is made from its array above. Incident has 26 rows summing to 80; Property Type,
// Stolen/Recovered and Property Value each occur twice, at rows 16-18 and 19-21, and its two
// Blanks rows take 16-27 and 29-36.
const TLayoutTable Incident = IncidentRows;
const TLayoutTable Arrest = ArrestRows;
const TLayoutTable Clearance = ClearanceRows;
const TLayoutTable FVIncident = FVIncidentRows;
const TLayoutTable FVSupplement = FVSupplementRows;
const TLayoutTable FVClearance = FVClearanceRows;
} // namespace GaUcrLayouts
