#include "SiteFixture.h"

namespace {
std::unique_ptr<TSiteServer> SharedServer;

// Stops the shared server when the tests are over, while the process is still whole.
class TSharedSiteEnvironment : public ::testing::Environment {
public:
    void TearDown() override { SharedServer.reset(); }
};

[[maybe_unused]] const auto* const SharedSiteEnvironment =
    ::testing::AddGlobalTestEnvironment(new TSharedSiteEnvironment);
} // namespace

TSiteServer& SiteTest::SharedSite() {
    if (!SharedServer)
        SharedServer = std::make_unique<TSiteServer>(QStringLiteral("general.json"));
    return *SharedServer;
}
