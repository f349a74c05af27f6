#pragma once

#include <QString>
#include <QStringList>

// What the command line asked for.
struct TCheckOptions {
    bool Json = false;
    bool OnlyMismatches = false;
    bool Help = false;
    QStringList Files; // "-" is standard input
};

struct TParsedArguments {
    TCheckOptions Options;
    QString Error; // empty when the arguments are usable
};

TParsedArguments ParseArguments(const QStringList& Arguments);

extern const char* const UsageText;
