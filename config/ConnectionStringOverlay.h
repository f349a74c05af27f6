#pragma once

#include <QString>
#include <QStringList>

// The items of AText between separators. An empty text is one empty item; a
// separator at the very end adds no empty item; a separator at the start or
// two in a row give empty items.
QStringList SplitDelimited(QStringView AText, QChar ASeparator);

// The items with the separator between neighbours.
QString JoinDelimited(const QStringList& AItems, QChar ASeparator);

// AOriginal, a connection string of "name=value" items separated by ";", with
// the items of AOverlay laid over it: an overlay item replaces in place the
// first item of the same name (letter case ignored, nothing trimmed), or is
// appended when there is none; an overlay item with an empty value removes
// that item instead. A name given more than once takes the value of its first
// mention. Never raises.
QString ApplyConnectionStringOverlay(const QString& AOriginal, const QString& AOverlay);
