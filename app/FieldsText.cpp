#include "app/FieldsText.h"

QString FieldsText(const TBreakoutResult& Record) {
    QString text;
    for (const TBreakoutField& field : Record.Fields) {
        text += field.Name;
        text += u'\t';
        text += field.Value;
        text += u'\n';
    }
    return text;
}
