#include "platform/data/OdbcParameterBinding.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/OdbcDiagnostics.h"

#include <limits>
#include <new>

namespace {

// Up to this length a text is declared NVARCHAR(n); longer ones NVARCHAR(MAX).
constexpr qsizetype NVarCharLimit = 4000;
// FreeTDS sends no more of an input-output parameter's initial text.
constexpr qsizetype InputOutputLimit = 4000;
// The characters (with the terminator) of the buffer of a text output of no
// declared size. The driver writes an output value into the buffer bound
// before the call, cutting what does not fit (only the length shows it), and
// offers no way to read a long output in pieces; so the buffer is reserved
// at this size, and a longer value is an error, never a cut one. Only the
// pages the driver writes take memory; the address space is 128 MiB.
constexpr qsizetype LongTextBufferChars = qsizetype(1) << 26;

[[noreturn]] void RaiseTooLong(const QString& AName, qsizetype ALength, qsizetype ASize) {
    throw EDatabaseError(QStringLiteral("The value of parameter %1 is %2 characters long, "
                                        "more than its declared size of %3")
                             .arg(AName)
                             .arg(ALength)
                             .arg(ASize));
}

SQLSMALLINT DirectionOf(TParamType AType) {
    switch (AType) {
    case TParamType::ptOutput:
    case TParamType::ptResult:
        return SQL_PARAM_OUTPUT;
    case TParamType::ptInputOutput:
        return SQL_PARAM_INPUT_OUTPUT;
    default:
        return SQL_PARAM_INPUT;
    }
}

TFieldType EffectiveType(const TOdbcParameter& AParameter) {
    if (AParameter.DataType != TFieldType::ftUnknown)
        return AParameter.DataType;
    switch (AParameter.Value.VarType()) {
    case TVarType::varInteger:
        return TFieldType::ftInteger;
    case TVarType::varInt64:
        return TFieldType::ftLargeint;
    case TVarType::varDouble:
        return TFieldType::ftFloat;
    case TVarType::varBoolean:
        return TFieldType::ftBoolean;
    case TVarType::varDate:
        return TFieldType::ftDateTime;
    default:
        return AParameter.Direction == TParamType::ptResult ? TFieldType::ftInteger
                                                            : TFieldType::ftWideString;
    }
}

} // namespace

SQL_TIMESTAMP_STRUCT ToTimestamp(const QDateTime& AValue) {
    const QDate date = AValue.date();
    const QTime time = AValue.time();
    SQL_TIMESTAMP_STRUCT stamp{};
    stamp.year = SQLSMALLINT(date.year());
    stamp.month = SQLUSMALLINT(date.month());
    stamp.day = SQLUSMALLINT(date.day());
    stamp.hour = SQLUSMALLINT(time.hour());
    stamp.minute = SQLUSMALLINT(time.minute());
    stamp.second = SQLUSMALLINT(time.second());
    stamp.fraction = SQLUINTEGER(time.msec()) * 1000000u;
    return stamp;
}

QDateTime FromTimestamp(const SQL_TIMESTAMP_STRUCT& AValue) {
    return QDateTime(
        QDate(AValue.year, AValue.month, AValue.day),
        QTime(AValue.hour, AValue.minute, AValue.second, int(AValue.fraction / 1000000u)));
}

TParameterBinding::TParameterBinding(const TOdbcParameter& AParameter)
    : FName(AParameter.Name), FDirection(DirectionOf(AParameter.Direction)) {
    const TFieldType type = EffectiveType(AParameter);
    if (IsTextType(type))
        PrepareText(AParameter);
    else
        PrepareScalar(type, FDirection == SQL_PARAM_OUTPUT ? Variant() : AParameter.Value);
}

void TParameterBinding::PrepareText(const TOdbcParameter& AParameter) {
    FCType = SQL_C_WCHAR;
    const bool inputNull = FDirection == SQL_PARAM_OUTPUT || AParameter.Value.IsClear();
    const QString input = inputNull ? QString() : AParameter.Value.AsString();
    FIndicator = inputNull ? SQL_NULL_DATA : SQLLEN(input.size() * 2);

    if (FDirection == SQL_PARAM_INPUT) {
        // The server would cut it to the size silently, and a key one
        // character too long could then find another report.
        if (AParameter.Size > 0 && input.size() > AParameter.Size)
            RaiseTooLong(FName, input.size(), AParameter.Size);
        FText = input;
        FBufferBytes = SQLLEN(FText.size() * 2);
        FSqlType = FText.size() <= NVarCharLimit ? SQL_WVARCHAR : SQL_WLONGVARCHAR;
        FColumnSize = SQLULEN(qMax<qsizetype>(FText.size(), 1));
        return;
    }

    // A declared size up to the NVARCHAR limit declares NVARCHAR(n); any
    // other is NVARCHAR(MAX), which only a long-text binding declares.
    const bool sized = AParameter.Size > 0 && AParameter.Size <= NVarCharLimit;
    const qsizetype capacity = sized ? AParameter.Size : LongTextBufferChars - 1;
    if (input.size() > capacity)
        RaiseTooLong(FName, input.size(), capacity);
    if (FDirection == SQL_PARAM_INPUT_OUTPUT && input.size() > InputOutputLimit)
        throw EDatabaseError(QStringLiteral("The value of input-output parameter %1 is %2 "
                                            "characters long; the driver sends at most %3")
                                 .arg(FName)
                                 .arg(input.size())
                                 .arg(InputOutputLimit));
    FSqlType = sized ? SQL_WVARCHAR : SQL_WLONGVARCHAR;
    FColumnSize = SQLULEN(capacity);
    try {
        FText = QString(capacity + 1, Qt::Uninitialized);
    } catch (const std::bad_alloc&) {
        throw EDatabaseError(QStringLiteral("There is not enough memory to receive output "
                                            "parameter %1 (%2 characters)")
                                 .arg(FName)
                                 .arg(capacity));
    }
    std::copy(input.cbegin(), input.cend(), FText.begin());
    FBufferBytes = SQLLEN((capacity + 1) * 2);
}

void TParameterBinding::PrepareScalar(TFieldType AType, const Variant& AValue) {
    const bool isNull = AValue.IsClear();
    FIndicator = isNull ? SQL_NULL_DATA : 0;
    switch (AType) {
    case TFieldType::ftBoolean:
        FCType = SQL_C_BIT;
        FSqlType = SQL_BIT;
        FColumnSize = 1;
        FScalar = static_cast<unsigned char>(!isNull && AValue.AsBoolean() ? 1 : 0);
        break;
    case TFieldType::ftSmallint: {
        const int value = isNull ? 0 : AValue.AsInteger();
        // Cast to 16 bits, a larger number would reach the server as another one.
        if (value < std::numeric_limits<SQLSMALLINT>::min() ||
            value > std::numeric_limits<SQLSMALLINT>::max())
            throw EDatabaseError(QStringLiteral("The value %1 of parameter %2 is outside the "
                                                "range of its type Smallint")
                                     .arg(QString::number(value), FName));
        FCType = SQL_C_SSHORT;
        FSqlType = SQL_SMALLINT;
        FColumnSize = 5;
        FScalar = SQLSMALLINT(value);
        break;
    }
    case TFieldType::ftInteger:
        FCType = SQL_C_SLONG;
        FSqlType = SQL_INTEGER;
        FColumnSize = 10;
        FScalar = SQLINTEGER(isNull ? 0 : AValue.AsInteger());
        break;
    case TFieldType::ftLargeint:
        FCType = SQL_C_SBIGINT;
        FSqlType = SQL_BIGINT;
        FColumnSize = 19;
        FScalar = SQLBIGINT(isNull ? 0 : AValue.AsInt64());
        break;
    case TFieldType::ftFloat:
        FCType = SQL_C_DOUBLE;
        FSqlType = SQL_DOUBLE;
        FColumnSize = 15;
        FScalar = isNull ? 0.0 : AValue.AsFloat();
        break;
    default: // dates and times
        FCType = SQL_C_TYPE_TIMESTAMP;
        FSqlType = SQL_TYPE_TIMESTAMP;
        FColumnSize = 27;
        FDigits = 7;
        FScalar = isNull ? SQL_TIMESTAMP_STRUCT{} : ToTimestamp(AValue.AsDateTime());
        break;
    }
    FBufferBytes = std::visit([](const auto& AScalar) { return SQLLEN(sizeof(AScalar)); }, FScalar);
}

void TParameterBinding::Bind(SQLHSTMT AStatement, SQLUSMALLINT ANumber) {
    SQLPOINTER data = FCType == SQL_C_WCHAR
                          ? SQLPOINTER(FText.data())
                          : std::visit([](auto& AScalar) { return SQLPOINTER(&AScalar); }, FScalar);
    const SQLRETURN result =
        SQLBindParameter(AStatement, ANumber, FDirection, FCType, FSqlType, FColumnSize, FDigits,
                         data, FBufferBytes, &FIndicator);
    if (!Succeeded(result))
        throw EDatabaseError(
            QStringLiteral("Parameter %1 cannot be bound: %2")
                .arg(FName, DiagnosticsMessage(ReadDiagnostics(SQL_HANDLE_STMT, AStatement))));
}

Variant TParameterBinding::TakeOutputValue() {
    if (FIndicator == SQL_NULL_DATA)
        return Variant::Null();
    if (FCType == SQL_C_WCHAR) {
        // The driver cuts a value that does not fit without a diagnostic; only
        // the indicator, the value's whole length, shows it.
        if (FIndicator == SQL_NO_TOTAL || FIndicator < 0 || FIndicator > FBufferBytes - 2)
            throw EDatabaseError(
                QStringLiteral("The value of output parameter %1 is longer than the %2 characters "
                               "it can receive")
                    .arg(FName)
                    .arg(FBufferBytes / 2 - 1));
        FText.resize(FIndicator / 2);
        FText.squeeze();
        return Variant(std::move(FText));
    }
    return std::visit(
        [](const auto& AScalar) -> Variant {
            using T = std::decay_t<decltype(AScalar)>;
            if constexpr (std::is_same_v<T, unsigned char>)
                return Variant(AScalar != 0);
            else if constexpr (std::is_same_v<T, SQLBIGINT>)
                return Variant(qint64(AScalar));
            else if constexpr (std::is_same_v<T, double>)
                return Variant(AScalar);
            else if constexpr (std::is_same_v<T, SQL_TIMESTAMP_STRUCT>)
                return Variant(FromTimestamp(AScalar));
            else
                return Variant(int(AScalar));
        },
        FScalar);
}
