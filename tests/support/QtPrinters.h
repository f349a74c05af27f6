#pragma once

#include <QString>
#include <QStringView>
#include <ostream>

// Lets GoogleTest print Qt strings as text in failure messages.
inline void PrintTo(const QString& Text, std::ostream* Out) {
    *Out << '"' << Text.toStdString() << '"';
}
inline void PrintTo(QStringView Text, std::ostream* Out) {
    PrintTo(Text.toString(), Out);
}
