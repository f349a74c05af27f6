/*
 * Converts index definitions to and from text, one Name=Fields definition a line. Writing joins
 * the lines with CRLF, while reading splits on line feeds and trims each line, so the carriage
 * returns vanish.
 */
#include "platform/data/IndexDefs.h"

#include "platform/errors/Exception.h"

#include <QStringList>

QString TIndexDefs::Text() const {
    QStringList lines;
    for (const TIndexDef& def : FItems)
        lines.append(def.Name + u'=' + def.Fields);
    return lines.join(QStringLiteral("\r\n"));
}

void TIndexDefs::SetText(const QString& AText) {
    std::vector<TIndexDef> items;
    const QStringList lines = AText.split(QStringLiteral("\n"), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype equals = line.indexOf(u'=');
        // A position of 0 means the trimmed line starts with "=", so the name is empty. A position
        // of -1 means the line has no "=".
        if (equals <= 0)
            throw Exception(QStringLiteral("Index definition %1 (\"%2\") is not of the form "
                                           "Name=Fields")
                                .arg(i + 1)
                                .arg(line));
        items.push_back({line.left(equals).trimmed(), line.mid(equals + 1).trimmed()});
    }
    // The parsed items replace the old ones only after every line has passed, so a failing text
    // leaves the definitions as they were.
    FItems = std::move(items);
}
