#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One step of finding the site: what it found, one fact a line, and how long
// it took. A step that failed says why in its last line.
struct TSiteStep {
    QString Name;
    bool Ok = true;
    QStringList Lines;
    double Milliseconds = 0;
};

// Each step of finding the records database, in the order the program takes
// them: the settings file, the site's connection string, a login to the site
// database, ConnectLib's row for RMS, the program's own connection string and
// a login with it. It stops at the first step that fails. No password is ever
// shown: every connection string has its password as "***".
struct TSiteDiagnosis {
    std::vector<TSiteStep> Steps;

    bool Works() const;
    // The step that failed; nullptr when the site works.
    const TSiteStep* Failed() const;
    // The whole report, a step a paragraph.
    QString Text() const;
};

// Runs the steps. Never raises: a failure is the outcome of its step.
TSiteDiagnosis DiagnoseSite();
