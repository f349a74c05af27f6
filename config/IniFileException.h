#pragma once

#include "platform/errors/Exception.h"

#include <QStringList>

// A problem with the site settings file: not found, or without what it must hold.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

// No settings file at any of the places it is looked for.
class ESettingsFileNotFound : public EIniFileException {
public:
    ESettingsFileNotFound(QString AMessage, QStringList ACandidates)
        : EIniFileException(std::move(AMessage)), FCandidates(std::move(ACandidates)) {}
    // Where it was looked for, in order, as the locator names them.
    const QStringList& Candidates() const { return FCandidates; }

private:
    QStringList FCandidates;
};
