/*
 * Generates sample agency records for a demo. For a segment head character it walks that segment's
 * shared layout row by row and makes a value for each field from the row's name, the report facts
 * and the caller's random generator. A record can be fixed-width or have a bar after every field,
 * and one chosen row can be made one character too long or too short.
 */
#include "site/demo/AgencyRecords.h"

#include <QRegularExpression>

namespace {

// Every head gets a layout here: any character not listed, including an MTIBRS level from 7 up,
// gets the GA UCR incident layout.
const TMatrixArray& LayoutOf(char AHead) {
    const TSegmentMatrices& m = SharedMatrices();
    switch (AHead) {
    case '0':
        return m.MTZeroMatrix;
    case '1':
        return m.MTAdminMatrix;
    case '2':
        return m.MTOffenseMatrix;
    case '3':
        return m.MTPropertyMatrix;
    case '4':
        return m.MTVictimMatrix;
    case '5':
        return m.MTOffenderMatrix;
    case '6':
        return m.MTArresteeMatrix;
    case 'A':
        return m.GAUCRArrest;
    case 'C':
        return m.GAUCRClearance;
    case 'F':
        return m.GAFVIncident;
    case 'V':
        return m.GAFVSupplement;
    case 'X':
        return m.GAFVClearance;
    default: // 'G' and 'S', incident and supplement
        return m.GAUCRIncident;
    }
}

QString Pick(std::mt19937& ARandom, std::initializer_list<const char*> AChoices) {
    // The modulo keeps the index below the list's size; an empty list would divide by zero.
    return QString::fromLatin1(*(AChoices.begin() + ARandom() % AChoices.size()));
}

// Text left-justified in Width, cut when longer.
QString Left(const QString& AText, int AWidth) {
    return AText.left(AWidth).leftJustified(AWidth, u' ');
}

QString Number(qint64 AValue, int AWidth) {
    // With truncate set, a number longer than Width keeps only its leftmost Width digits, and a
    // shorter one is padded with leading zeros, e.g. 7 at width 2 gives "07".
    return QString::number(AValue).rightJustified(AWidth, u'0', true);
}

// The slot number a name like "Weapon 2" or "Offender 3 Sequence#" carries; 0
// for a name without one.
int SlotOf(const QString& AName) {
    // The digits must follow a space and either end the name or be followed by a space, so "Weapon
    // 2" gives 2, "Offender 3 Sequence#" gives 3 and "MTIBRS Code" gives 0.
    static const QRegularExpression slot(QStringLiteral(" (\\d+)( |$)"));
    const auto match = slot.match(AName);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString DateText(const QDate& ADate, int AWidth) {
    return Left(ADate.toString(AWidth >= 8 ? QStringLiteral("yyyyMMdd") : QStringLiteral("yyMMdd")),
                AWidth);
}

QString FieldValue(char AHead, const QString& AName, int AWidth, const TReportFacts& AFacts,
                   std::mt19937& ARandom) {
    const auto has = [&AName](const char* APart) {
        return AName.contains(QLatin1StringView(APart), Qt::CaseInsensitive);
    };
    // Only the first slots of repeated fields are used; the rest stay blank.
    if (SlotOf(AName) > 1)
        return QString(AWidth, u' ');
    if (has("Blank") || has("Filler"))
        return QString(AWidth, u' ');
    if (AName == u"Level" || AName == u"Record Type")
        return QString(QChar::fromLatin1(AHead));
    if (has("Action Type") || has("Transaction Type") || has("Tranaction Type"))
        return QStringLiteral("I");
    if (has("Month"))
        return Number(AFacts.IncidentDate.month(), AWidth);
    if (has("Year") && !has("Month"))
        return Left(QString::number(AFacts.IncidentDate.year()), AWidth);
    if (has("Reporting Period"))
        return AFacts.IncidentDate.toString(QStringLiteral("yyMM"));
    if (AName == u"ORI" || has("Agency"))
        return Left(AFacts.ORI, AWidth);
    if (has("Incident Number") || has("Case Number"))
        return Left(QString(AFacts.OffenseNo).remove(u'-'), AWidth);
    if (has("Arrest Number"))
        return Left(QString(AFacts.ArrestNo).remove(u'-'), AWidth);
    // Days stop at 28 so that every month gives a valid date; years run from 1960 to 2004.
    if (has("DOB"))
        return DateText(
            QDate(1960 + int(ARandom() % 45), 1 + int(ARandom() % 12), 1 + int(ARandom() % 28)),
            AWidth);
    // The tests run in order and the first match wins, so Date/Time must come before the plain
    // Date test, which would also match it. The value is 8 date digits, a 2-digit hour and "R": 11
    // characters, the width of Admin's Incident Date/Time.
    if (has("Date/Time"))
        return Left(AFacts.IncidentDate.toString(QStringLiteral("yyyyMMdd")) +
                        Number(ARandom() % 24, 2) + u'R',
                    AWidth);
    if (has("Date"))
        return DateText(AFacts.IncidentDate.addDays(ARandom() % 3), AWidth);
    if (has("Time"))
        return Number((ARandom() % 24) * 100 + ARandom() % 60, AWidth);
    if (has("Value") || has("Quantity"))
        return Number(25 + ARandom() % 4000, AWidth);
    if (has("MTIBRS Code") || has("Offense Code"))
        return Left(Pick(ARandom, {"13A", "13B", "220", "23H", "23F", "290", "35A", "90Z", "240"}),
                    AWidth);
    if (has("Age"))
        return Number(17 + ARandom() % 60, AWidth);
    if (has("Sex"))
        return Pick(ARandom, {"M", "F"});
    if (has("Race"))
        return Pick(ARandom, {"W", "B", "A", "I", "U"});
    if (has("Ethnicity"))
        return Pick(ARandom, {"N", "H", "U"});
    if (has("Resident"))
        return Pick(ARandom, {"R", "N"});
    if (has("Sequence"))
        return Number(1, AWidth);
    if (has("Relationship"))
        return Left(Pick(ARandom, {"AQ", "SE", "BG", "FR", "NE", "ST"}), AWidth);
    if (has("Weapon"))
        return Left(Pick(ARandom, {"40", "12", "95", "20"}), AWidth);
    if (has("Location") || has("Premise"))
        return Number(1 + ARandom() % 25, AWidth);
    if (has("Description"))
        return Number(1 + ARandom() % 77, AWidth);
    // Incident, Arrest and Sequence numbers are caught above, so only the other names containing
    // Number reach this count from 0 to 2.
    if (has("Cleared Total") || has("Cleared Juvenile") || has("Number"))
        return Number(ARandom() % 3, AWidth);
    if (AWidth == 1)
        return Pick(ARandom, {"N", "N", "Y", "C", "A"});
    return Left(Pick(ARandom, {"01", "20", "N", "C", "99"}), AWidth);
}

} // namespace

qsizetype FieldCount(char AHead) {
    return LayoutOf(AHead).RowCount();
}

QString MakeAgencyRecord(char AHead, const TReportFacts& AFacts, bool ADelimited,
                         std::mt19937& ARandom, qsizetype AFaultyRow) {
    const TMatrixArray& layout = LayoutOf(AHead);
    QString record;
    for (qsizetype row = 0; row < layout.RowCount(); ++row) {
        const int width = layout.WidthValue(row);
        // left only cuts an over-long value; a shorter one keeps its own length.
        QString field = FieldValue(AHead, layout.Name(row), width, AFacts, ARandom).left(width);
        // A row index the loop never reaches, such as -1, leaves the record as laid out. Otherwise
        // the chosen field gains or loses one character, shifting the record's length by one.
        if (row == AFaultyRow) {
            if (ARandom() % 2)
                field.append(u'0');
            else
                field.chop(1);
        }
        record += field;
        if (ADelimited)
            record += u'|';
    }
    return record;
}
