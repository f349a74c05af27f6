#pragma once

// The kind of value a field or parameter holds. The text types differ only in
// how a stored description names them; all travel as Unicode.
enum class TFieldType {
    ftUnknown,
    ftString,
    ftWideString,
    ftMemo,
    ftWideMemo,
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftBoolean,
    ftFloat,
    ftDate,
    ftTime,
    ftDateTime,
};

// Which way a parameter's value travels. ptResult is the return value of a
// procedure call ("? =" in the call form).
enum class TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

inline bool IsTextType(TFieldType AType) {
    return AType == TFieldType::ftString || AType == TFieldType::ftWideString ||
           AType == TFieldType::ftMemo || AType == TFieldType::ftWideMemo;
}

inline bool IsIntegerType(TFieldType AType) {
    return AType == TFieldType::ftSmallint || AType == TFieldType::ftInteger ||
           AType == TFieldType::ftLargeint;
}

inline bool IsDateTimeType(TFieldType AType) {
    return AType == TFieldType::ftDate || AType == TFieldType::ftTime ||
           AType == TFieldType::ftDateTime;
}
