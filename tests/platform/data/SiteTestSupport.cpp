/*
 * Gives the tests one shared site server started from general.json, created on first call.
 */
#include "SiteTestSupport.h"

TSiteServer& GeneralSite() {
    static TSiteServer site(QStringLiteral("general.json"));
    return site;
}
