#include "site/demo/AgencyRecords.h"

#include <QRegularExpression>

namespace {

const TMatrixArray& LayoutOf(char Head) {
    const TSegmentMatrices& m = SharedMatrices();
    switch (Head) {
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

QString Pick(std::mt19937& Random, std::initializer_list<const char*> Choices) {
    return QString::fromLatin1(*(Choices.begin() + Random() % Choices.size()));
}

// Text left-justified in Width, cut when longer.
QString Left(const QString& Text, int Width) {
    return Text.left(Width).leftJustified(Width, u' ');
}

QString Number(qint64 Value, int Width) {
    return QString::number(Value).rightJustified(Width, u'0', true);
}

// The slot number a name like "Weapon 2" or "Offender 3 Sequence#" carries; 0
// for a name without one.
int SlotOf(const QString& Name) {
    static const QRegularExpression slot(QStringLiteral(" (\\d+)( |$)"));
    const auto match = slot.match(Name);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString DateText(const QDate& Date, int Width) {
    return Left(Date.toString(Width >= 8 ? QStringLiteral("yyyyMMdd") : QStringLiteral("yyMMdd")),
                Width);
}

QString FieldValue(char Head, const QString& Name, int Width, const TReportFacts& Facts,
                   std::mt19937& Random) {
    const auto has = [&Name](const char* Part) {
        return Name.contains(QLatin1StringView(Part), Qt::CaseInsensitive);
    };
    // Only the first slots of repeated fields are used; the rest stay blank.
    if (SlotOf(Name) > 1)
        return QString(Width, u' ');
    if (has("Blank") || has("Filler"))
        return QString(Width, u' ');
    if (Name == u"Level" || Name == u"Record Type")
        return QString(QChar::fromLatin1(Head));
    if (has("Action Type") || has("Transaction Type") || has("Tranaction Type"))
        return QStringLiteral("I");
    if (has("Month"))
        return Number(Facts.IncidentDate.month(), Width);
    if (has("Year") && !has("Month"))
        return Left(QString::number(Facts.IncidentDate.year()), Width);
    if (has("Reporting Period"))
        return Facts.IncidentDate.toString(QStringLiteral("yyMM"));
    if (Name == u"ORI" || has("Agency"))
        return Left(Facts.ORI, Width);
    if (has("Incident Number") || has("Case Number"))
        return Left(QString(Facts.OffenseNo).remove(u'-'), Width);
    if (has("Arrest Number"))
        return Left(QString(Facts.ArrestNo).remove(u'-'), Width);
    if (has("DOB"))
        return DateText(
            QDate(1960 + int(Random() % 45), 1 + int(Random() % 12), 1 + int(Random() % 28)),
            Width);
    if (has("Date/Time"))
        return Left(Facts.IncidentDate.toString(QStringLiteral("yyyyMMdd")) +
                        Number(Random() % 24, 2) + u'R',
                    Width);
    if (has("Date"))
        return DateText(Facts.IncidentDate.addDays(Random() % 3), Width);
    if (has("Time"))
        return Number((Random() % 24) * 100 + Random() % 60, Width);
    if (has("Value") || has("Quantity"))
        return Number(25 + Random() % 4000, Width);
    if (has("MTIBRS Code") || has("Offense Code"))
        return Left(Pick(Random, {"13A", "13B", "220", "23H", "23F", "290", "35A", "90Z", "240"}),
                    Width);
    if (has("Age"))
        return Number(17 + Random() % 60, Width);
    if (has("Sex"))
        return Pick(Random, {"M", "F"});
    if (has("Race"))
        return Pick(Random, {"W", "B", "A", "I", "U"});
    if (has("Ethnicity"))
        return Pick(Random, {"N", "H", "U"});
    if (has("Resident"))
        return Pick(Random, {"R", "N"});
    if (has("Sequence"))
        return Number(1, Width);
    if (has("Relationship"))
        return Left(Pick(Random, {"AQ", "SE", "BG", "FR", "NE", "ST"}), Width);
    if (has("Weapon"))
        return Left(Pick(Random, {"40", "12", "95", "20"}), Width);
    if (has("Location") || has("Premise"))
        return Number(1 + Random() % 25, Width);
    if (has("Description"))
        return Number(1 + Random() % 77, Width);
    if (has("Cleared Total") || has("Cleared Juvenile") || has("Number"))
        return Number(Random() % 3, Width);
    if (Width == 1)
        return Pick(Random, {"N", "N", "Y", "C", "A"});
    return Left(Pick(Random, {"01", "20", "N", "C", "99"}), Width);
}

} // namespace

qsizetype FieldCount(char Head) {
    return LayoutOf(Head).RowCount();
}

QString MakeAgencyRecord(char Head, const TReportFacts& Facts, bool Delimited, std::mt19937& Random,
                         qsizetype FaultyRow) {
    const TMatrixArray& layout = LayoutOf(Head);
    QString record;
    for (qsizetype row = 0; row < layout.RowCount(); ++row) {
        const int width = layout.WidthValue(row);
        QString field = FieldValue(Head, layout.Name(row), width, Facts, Random).left(width);
        if (row == FaultyRow) {
            if (Random() % 2)
                field.append(u'0');
            else
                field.chop(1);
        }
        record += field;
        if (Delimited)
            record += u'|';
    }
    return record;
}
