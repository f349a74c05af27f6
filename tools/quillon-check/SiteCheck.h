#pragma once

#include <QString>

// What --site found: the report of every step, and the failure in one line
// (empty when the site works).
struct TSiteCheck {
    QString Report;
    QString Failure;
};

// Goes through the steps of finding the site as the window takes them,
// logging in to each server once.
TSiteCheck CheckSite();
