#pragma once

#include "platform/data/FieldTypes.h"
#include "platform/data/Variant.h"

#include <QDateTime>
#include <QString>

class TCustomMSDataSet;

// A column of an open dataset, read and written on the dataset's current
// record (its edit buffer while it edits or inserts).
class TField {
public:
    TField(TCustomMSDataSet& ADataSet, int AIndex, QString AFieldName, TFieldType ADataType,
           int ASize)
        : FDataSet(ADataSet), FIndex(AIndex), FFieldName(std::move(AFieldName)),
          FDataType(ADataType), FSize(ASize) {}
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TCustomMSDataSet& DataSet() const { return FDataSet; }
    int Index() const { return FIndex; }
    const QString& FieldName() const { return FFieldName; }
    TFieldType DataType() const { return FDataType; }
    int Size() const { return FSize; } // characters of a text column; 0 for (MAX)

    // Null when the dataset has no current record.
    Variant Value() const;
    // Raises EDatabaseError unless the dataset edits or inserts.
    void SetValue(const Variant& AValue);
    bool IsNull() const { return Value().IsClear(); }

    // A null reads as "", 0, False or an invalid date and time.
    QString AsString() const;
    void SetAsString(const QString& AValue) { SetValue(AValue); }
    int AsInteger() const;
    void SetAsInteger(int AValue) { SetValue(AValue); }
    bool AsBoolean() const;
    void SetAsBoolean(bool AValue) { SetValue(AValue); }
    double AsFloat() const;
    void SetAsFloat(double AValue) { SetValue(AValue); }
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime& AValue) { SetValue(AValue); }

private:
    TCustomMSDataSet& FDataSet;
    int FIndex;
    QString FFieldName;
    TFieldType FDataType;
    int FSize;
};
