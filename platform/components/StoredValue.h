#pragma once

#include <QString>
#include <QStringList>

// One value as a stored description holds it: an identifier (enumeration
// values, True and False, the name of a referenced component), a quoted text,
// an integer, or a set of identifiers. The property that receives it decides
// what it means.
class TStoredValue {
public:
    enum class TKind { Identifier, Text, Integer, Set };

    static TStoredValue Identifier(QString AName);
    static TStoredValue Text(QString AText);
    static TStoredValue Integer(qint64 AValue);
    static TStoredValue Set(QStringList AElements);
    static TStoredValue Boolean(bool AValue);

    TKind Kind() const { return FKind; }
    // The identifier or the text.
    const QString& Name() const { return FText; }
    qint64 IntegerValue() const { return FInteger; }
    const QStringList& Elements() const { return FElements; }

    // Conversions for the receiving property; a value of the wrong kind raises
    // Exception "Invalid property value".
    bool AsBoolean() const;
    QString AsText() const;
    qint64 AsInteger() const;
    QString AsIdentifier() const;

    bool operator==(const TStoredValue& AOther) const;

private:
    TStoredValue(TKind AKind, QString AText, qint64 AInteger, QStringList AElements);

    TKind FKind;
    QString FText;
    qint64 FInteger;
    QStringList FElements;
};
