/*
 * Converts a Variant's held value to the type a caller asks for. Empty reads as zero, false or
 * empty text; Null raises EVariantTypeCastError; a value outside the target's range raises
 * EVariantOverflowError. Numbers, booleans and dates convert through one another: a date is a
 * double counting days since 1899-12-30 with the time of day as the fraction, and true counts as
 * -1. Text is read as an integer, a number or a date, trying fixed ISO forms before the system
 * locale's short date and long time, the formats DateTimeToStr writes.
 */
#include "platform/data/Variant.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <optional>

namespace {

const QDateTime& OleDateZero() {
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}

constexpr double MillisecondsPerDay = 86400000.0;

QString TrueText() {
    return QStringLiteral("True");
}
QString FalseText() {
    return QStringLiteral("False");
}

// The locale's time format without the time zone, which a long time shown
// to the user leaves out.
QString LongTimeFormat() {
    static const QString format = [] {
        QString f = QLocale::system().timeFormat(QLocale::LongFormat);
        // Drops each run of "t" together with the spaces before it: "h:mm:ss AP t" becomes
        // "h:mm:ss AP".
        f.remove(QRegularExpression(QStringLiteral("\\s*t+")));
        return f.trimmed();
    }();
    return format;
}

QString ShortDateFormat() {
    static const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    return format;
}

std::optional<QDateTime> ParseDateTime(const QString& AText) {
    const QString text = AText.trimmed();
    // The first format that gives a valid value wins; when none does, the caller tries the text as
    // a number or raises.
    for (const QString& format :
         {QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd HH:mm:ss"),
          QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"),
          QStringLiteral("yyyy-MM-ddTHH:mm:ss"), QStringLiteral("yyyy-MM-dd"),
          ShortDateFormat() + u' ' + LongTimeFormat(), ShortDateFormat()}) {
        const QDateTime value = QLocale::system().toDateTime(text, format);
        if (value.isValid())
            return value;
    }
    return std::nullopt;
}

std::optional<double> ParseNumber(const QString& AText) {
    bool ok = false;
    // Finite values only: "inf" or "nan" text is refused, so its caller raises a cast error
    // instead of returning them.
    const double value = AText.trimmed().toDouble(&ok);
    if (ok && std::isfinite(value))
        return value;
    return std::nullopt;
}

} // namespace

Variant Variant::Null() {
    return Variant(TVarType::varNull);
}

QString Variant::TypeName(TVarType AType) {
    switch (AType) {
    case TVarType::varEmpty:
        return QStringLiteral("Empty");
    case TVarType::varNull:
        return QStringLiteral("Null");
    case TVarType::varInteger:
        return QStringLiteral("Integer");
    case TVarType::varInt64:
        return QStringLiteral("Int64");
    case TVarType::varDouble:
        return QStringLiteral("Double");
    case TVarType::varBoolean:
        return QStringLiteral("Boolean");
    case TVarType::varDate:
        return QStringLiteral("Date");
    case TVarType::varOleStr:
        return QStringLiteral("OleStr");
    }
    return {};
}

// Always throws, which the conversions rely on wherever a case calls it and then has no return of
// its own.
void Variant::CastError(TVarType ATarget) const {
    throw EVariantTypeCastError(
        QStringLiteral("Could not convert variant of type (%1) into type (%2)")
            .arg(TypeName(FType), TypeName(ATarget)));
}

void Variant::OverflowError(TVarType ATarget) const {
    throw EVariantOverflowError(
        QStringLiteral("Overflow while converting variant of type (%1) into type (%2)")
            .arg(TypeName(FType), TypeName(ATarget)));
}

QString Variant::AsString() const {
    switch (FType) {
    case TVarType::varEmpty:
        return {};
    case TVarType::varNull:
        CastError(TVarType::varOleStr);
    case TVarType::varInteger:
    case TVarType::varInt64:
        return QString::number(std::get<qint64>(FValue));
    case TVarType::varDouble:
        // 'g' with 15 significant digits gives "0.1" for 0.1 rather than the longer exact decimal
        // expansion.
        return QString::number(std::get<double>(FValue), 'g', 15);
    case TVarType::varBoolean:
        return std::get<bool>(FValue) ? TrueText() : FalseText();
    case TVarType::varDate:
        return DateTimeToStr(std::get<QDateTime>(FValue));
    case TVarType::varOleStr:
        return std::get<QString>(FValue);
    }
    return {};
}

qint64 Variant::AsInt64() const {
    double number = 0;
    switch (FType) {
    case TVarType::varEmpty:
        return 0;
    case TVarType::varNull:
        CastError(TVarType::varInt64);
    case TVarType::varInteger:
    case TVarType::varInt64:
        return std::get<qint64>(FValue);
    case TVarType::varBoolean:
        // True is -1 in every numeric conversion, here and in AsFloat.
        return std::get<bool>(FValue) ? -1 : 0;
    case TVarType::varDouble:
        number = std::get<double>(FValue);
        break;
    case TVarType::varDate:
        number = DateTimeToOleDate(std::get<QDateTime>(FValue));
        break;
    case TVarType::varOleStr: {
        bool ok = false;
        // Text is read as an integer first so that "9007199254740993" keeps every digit, which a
        // double would round away.
        const qint64 value = std::get<QString>(FValue).trimmed().toLongLong(&ok);
        if (ok)
            return value;
        const std::optional<double> parsed = ParseNumber(std::get<QString>(FValue));
        if (!parsed)
            CastError(TVarType::varInt64);
        number = *parsed;
        break;
    }
    }
    // Half rounds to even (banker's rounding), as stored values were rounded.
    const double rounded = std::nearbyint(number);
    // The range is negated so that NaN, for which each comparison is false, also counts as an
    // overflow; 2^63 itself is out, as qint64 stops one below it.
    if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
        OverflowError(TVarType::varInt64);
    return qint64(rounded);
}

int Variant::AsInteger() const {
    qint64 value = 0;
    // Errors raised by AsInt64 name Int64 as their target; they are raised again naming Integer,
    // so the message names the type the caller asked for.
    try {
        value = AsInt64();
    } catch (const EVariantTypeCastError&) {
        CastError(TVarType::varInteger);
    } catch (const EVariantOverflowError&) {
        OverflowError(TVarType::varInteger);
    }
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        OverflowError(TVarType::varInteger);
    return int(value);
}

double Variant::AsFloat() const {
    switch (FType) {
    case TVarType::varEmpty:
        return 0;
    case TVarType::varNull:
        CastError(TVarType::varDouble);
    case TVarType::varInteger:
    case TVarType::varInt64:
        return double(std::get<qint64>(FValue));
    case TVarType::varDouble:
        return std::get<double>(FValue);
    case TVarType::varBoolean:
        return std::get<bool>(FValue) ? -1 : 0;
    case TVarType::varDate:
        return DateTimeToOleDate(std::get<QDateTime>(FValue));
    case TVarType::varOleStr:
        if (const std::optional<double> parsed = ParseNumber(std::get<QString>(FValue)))
            return *parsed;
        CastError(TVarType::varDouble);
    }
    return 0;
}

bool Variant::AsBoolean() const {
    switch (FType) {
    case TVarType::varEmpty:
        return false;
    case TVarType::varNull:
        CastError(TVarType::varBoolean);
    case TVarType::varBoolean:
        return std::get<bool>(FValue);
    // "True" or "false" in any case is read by name; other text must be a number, where "0" is
    // false and "2.5" true, and "yes" raises.
    case TVarType::varOleStr: {
        const QString text = std::get<QString>(FValue).trimmed();
        if (text.compare(TrueText(), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(FalseText(), Qt::CaseInsensitive) == 0)
            return false;
        if (const std::optional<double> parsed = ParseNumber(text))
            return *parsed != 0;
        CastError(TVarType::varBoolean);
    }
    default:
        // Integer, Int64, Double and Date values are true when nonzero; a date is false only at
        // 1899-12-30 midnight.
        return AsFloat() != 0;
    }
}

QDateTime Variant::AsDateTime() const {
    switch (FType) {
    case TVarType::varNull:
        CastError(TVarType::varDate);
    case TVarType::varDate:
        return std::get<QDateTime>(FValue);
    case TVarType::varOleStr:
        if (const std::optional<QDateTime> parsed = ParseDateTime(std::get<QString>(FValue)))
            return *parsed;
        // A numeric text is taken as days since the zero date, so "45000.5" is noon of day 45000.
        if (const std::optional<double> parsed = ParseNumber(std::get<QString>(FValue)))
            return OleDateToDateTime(*parsed);
        CastError(TVarType::varDate);
    // Empty has no case of its own: it reaches here, AsFloat gives 0, and the result is 1899-12-30
    // midnight.
    default:
        return OleDateToDateTime(AsFloat());
    }
}

bool Variant::operator==(const Variant& AOther) const {
    // The type must match as well, so Integer 1 and Int64 1 are unequal although both hold the
    // same qint64.
    return FType == AOther.FType && FValue == AOther.FValue;
}

QString DateTimeToStr(const QDateTime& AValue) {
    // A midnight value is written as its date alone, in the short format that ParseDateTime reads
    // back.
    if (AValue.time() == QTime(0, 0))
        return QLocale::system().toString(AValue.date(), ShortDateFormat());
    return DateTimeToStrWithTime(AValue);
}

QString DateTimeToStrWithTime(const QDateTime& AValue) {
    return QLocale::system().toString(AValue, ShortDateFormat() + u' ' + LongTimeFormat());
}

double DateTimeToOleDate(const QDateTime& AValue) {
    const qint64 days = OleDateZero().date().daysTo(AValue.date());
    // The fraction is the part of the day gone: 06:00 is 21600000 ms, giving 0.25.
    const double fraction = AValue.time().msecsSinceStartOfDay() / MillisecondsPerDay;
    // Before the zero day the fraction counts away from zero: -1.25 is
    // 1899-12-29 06:00, the form stored dates before 1900 have.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime OleDateToDateTime(double AValue) {
    const double days = std::trunc(AValue);
    // Truncating toward zero and taking the absolute fraction undoes the form above: -1.25 gives
    // day -1 and 0.25, that is 1899-12-29 06:00.
    const double fraction = std::fabs(AValue - days);
    // Rounding to whole milliseconds can reach 86400000, which addMSecs carries into the following
    // day.
    const qint64 milliseconds = qint64(std::llround(fraction * MillisecondsPerDay));
    return QDateTime(OleDateZero().date().addDays(qint64(days)), QTime(0, 0))
        .addMSecs(milliseconds);
}
