// How long a session waits, how it stops, how it breaks, and what its login
// carries: against the stand-in, through the real driver.
#include "platform/data/DatabaseError.h"
#include "platform/data/MSQuery.h"
#include "tests/platform/data/SiteTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(SessionControl, AStatementMayOutlastTheLoginBound) {
    TSiteServer& site = GeneralSite();
    auto connection = SiteConnection(site);
    // The connection timeout bounds login only. The statement the site server holds back with its
    // delay command still completes, and the session stays connected.
    connection->SetConnectionTimeout(1);
    ASSERT_EQ(site.Command("delay 2 SessionControlSlow"), "ok");
    connection->ExecSQL("SELECT 1 AS SessionControlSlow");
    EXPECT_TRUE(connection->Connected());
}

TEST(SessionControl, CancelStopsARunningStatementAndTheSessionGoesOn) {
    TSiteServer& site = GeneralSite();
    auto connection = SiteConnection(site);
    connection->Connect();
    const size_t mark = EventMark(site);
    ASSERT_EQ(site.Command("delay 30 SessionControlHung"), "ok");
    // Runs the statement on another thread. A cancel arrives as EOperationCancelled and is
    // rethrown as EDatabaseError("cancelled"), so DatabaseErrorOf returns that text.
    auto running = std::async(std::launch::async, [&] {
        return DatabaseErrorOf([&] {
            try {
                connection->ExecSQL("SELECT 1 AS SessionControlHung");
            } catch (const EOperationCancelled&) {
                throw EDatabaseError("cancelled");
            }
        });
    });
    // Gives the statement time to be under way before Cancel.
    std::this_thread::sleep_for(300ms);
    const auto asked = std::chrono::steady_clock::now();
    connection->Cancel();
    ASSERT_EQ(running.wait_for(5s), std::future_status::ready);
    // The statement must end within 2s of Cancel, long before the armed delay.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s);
    EXPECT_EQ(running.get(), "cancelled");
    // Exactly one attention event shows that the cancel reached the server once.
    EXPECT_EQ(EventsSince(site, mark, "attention").size(), 1u);

    // Refused until allowed again, then the same session serves on.
    EXPECT_THROW(connection->ExecSQL("SELECT 1"), EOperationCancelled);
    // Lifts the refusal left by Cancel, and the same session then runs statements again.
    connection->AllowStatements();
    connection->ExecSQL("SELECT 1");
    EXPECT_TRUE(connection->Connected());
}

TEST(SessionControl, ALostLinkSaysSoAndTheNextUseConnectsAgain) {
    TSiteServer site(QStringLiteral("general.json"));
    auto connection = SiteConnection(site);
    connection->ExecSQL("SELECT 1");
    // Makes the site server reset the link on the statement that carries the SessionControlReset
    // alias.
    ASSERT_EQ(site.Command("reset SessionControlReset"), "ok");
    EXPECT_THROW(connection->ExecSQL("SELECT 1 AS SessionControlReset"), EConnectionLost);
    EXPECT_FALSE(connection->Connected());
    // The next use connects again without an explicit Connect.
    connection->ExecSQL("SELECT 1");
    EXPECT_TRUE(connection->Connected());
}

// A site whose one login takes each of these passwords: a login that
// succeeds shows that the password arrived exactly as typed.
TEST(SessionControl, EveryPasswordArrivesAsTyped) {
    // Braces, semicolons, equals signs, quotes, leading and trailing blanks and non-ASCII letters
    // are the characters that need care in a key=value; connect string.
    const QStringList passwords = {
        "ab}cd", "x}}y",   "{braced", "a{b", "semi;colon", "x=y", "q'uo\"te",
        " lead", "trail ", "Grüße-ß", "}",   "{",          ";",   "=",
    };
    QTemporaryDir dir;
    QJsonArray logins;
    for (qsizetype i = 0; i < passwords.size(); ++i)
        logins.append(
            QJsonObject{{"user", QStringLiteral("user%1").arg(i)}, {"password", passwords[i]}});
    const QString fixture = dir.filePath("logins.json");
    QFile file(fixture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        QJsonDocument(QJsonObject{{"databases", QJsonArray{"RMS"}}, {"logins", logins}}).toJson());
    file.close();
    TSiteServer site(fixture);

    for (qsizetype i = 0; i < passwords.size(); ++i) {
        // Through the text a site stores, composed from the settings.
        TMSConnection composed(nullptr);
        composed.SetServer(QStringLiteral("127.0.0.1,%1").arg(site.Port()));
        composed.SetDatabase("RMS");
        composed.SetUsername(QStringLiteral("user%1").arg(i));
        composed.SetPassword(passwords[i]);
        TMSConnection connection(nullptr);
        connection.Options()->SetDefaultLockTimeout(-1);
        connection.SetConnectString(composed.ConnectString());
        connection.Connect();
        EXPECT_TRUE(connection.Connected()) << "password [" << passwords[i].toStdString() << "]";
    }
}

} // namespace
