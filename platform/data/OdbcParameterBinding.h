#pragma once

#include "platform/data/OdbcHandle.h"
#include "platform/data/OdbcSession.h"

#include <QString>
#include <variant>

// The buffer and length indicator of one parameter marker, alive from the
// bind until the statement's results have all been consumed.
class TParameterBinding {
public:
    // Raises EDatabaseError when a value cannot travel whole (an input-output
    // text beyond what the driver sends, or beyond its declared size).
    explicit TParameterBinding(const TOdbcParameter& AParameter);
    TParameterBinding(const TParameterBinding&) = delete;
    TParameterBinding& operator=(const TParameterBinding&) = delete;

    void Bind(SQLHSTMT AStatement, SQLUSMALLINT ANumber);
    bool IsOutput() const { return FDirection != SQL_PARAM_INPUT; }
    // The value the server returned, taken out of the buffer; raises
    // EDatabaseError for a text that did not fit it.
    Variant TakeOutputValue();

private:
    void PrepareText(const TOdbcParameter& AParameter);
    void PrepareScalar(TFieldType AType, const Variant& AValue);

    QString FName;
    SQLSMALLINT FDirection = SQL_PARAM_INPUT;
    SQLSMALLINT FCType = SQL_C_WCHAR;
    SQLSMALLINT FSqlType = SQL_WVARCHAR;
    SQLULEN FColumnSize = 0;
    SQLSMALLINT FDigits = 0;
    SQLLEN FBufferBytes = 0;
    SQLLEN FIndicator = 0;
    // A text parameter's characters; an output's buffer is reserved whole but
    // only the pages the driver writes take memory.
    QString FText;
    std::variant<unsigned char, SQLSMALLINT, SQLINTEGER, SQLBIGINT, double, SQL_TIMESTAMP_STRUCT>
        FScalar;
};

// The timestamp form of a date and time, and back.
SQL_TIMESTAMP_STRUCT ToTimestamp(const QDateTime& AValue);
QDateTime FromTimestamp(const SQL_TIMESTAMP_STRUCT& AValue);
