#include "ProgramSite.h"

#include <map>
#include <memory>

TSiteServer& ProgramSite(const QString& AFixture) {
    static std::map<QString, std::unique_ptr<TSiteServer>> sites;
    std::unique_ptr<TSiteServer>& site = sites[AFixture];
    if (!site)
        site = std::make_unique<TSiteServer>(AFixture);
    return *site;
}
