/*
 * Adds name, a tab, the value and a newline for each field in turn; a record with no fields gives
 * an empty string.
 */
#include "app/FieldsText.h"

QString FieldsText(const TBreakoutResult& ARecord) {
    QString text;
    for (const TBreakoutField& field : ARecord.Fields) {
        text += field.Name;
        text += u'\t';
        text += field.Value;
        text += u'\n';
    }
    return text;
}
