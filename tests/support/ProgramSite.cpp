#include "tests/support/ProgramSite.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

std::map<QString, std::unique_ptr<TSiteServer>>& Sites() {
    static std::map<QString, std::unique_ptr<TSiteServer>> sites;
    return sites;
}

// Stops the servers when the tests are over, while the process is still whole.
class TProgramSitesEnvironment : public ::testing::Environment {
public:
    void TearDown() override { Sites().clear(); }
};

[[maybe_unused]] const auto* const ProgramSitesEnvironment =
    ::testing::AddGlobalTestEnvironment(new TProgramSitesEnvironment);

} // namespace

TSiteServer& ProgramSite(const QString& AFixture) {
    std::unique_ptr<TSiteServer>& site = Sites()[AFixture];
    if (!site)
        site = std::make_unique<TSiteServer>(AFixture);
    return *site;
}
