#pragma once

#include <QString>
#include <QStringView>
#include <ostream>

// Lets GoogleTest print Qt strings as text in failure messages.
inline void PrintTo(const QString& AText, std::ostream* AOut) {
    *AOut << '"' << AText.toStdString() << '"';
}
inline void PrintTo(QStringView AText, std::ostream* AOut) {
    PrintTo(AText.toString(), AOut);
}
