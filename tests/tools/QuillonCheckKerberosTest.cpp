// quillon-check --site at a site that signs in with Windows authentication:
// a real realm, the stand-in with its service key, the real program.

#include "site/launcher/SiteServer.h"
#include "site/launcher/TestKdc.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The site's own string asks for the user's ticket; ConnectLib's row for RMS
// gives a password login: --site shows whose ticket and which service.
TEST(QuillonCheckKerberos, SiteShowsTheTicketAndTheServicePrincipal) {
    TTestKdc kdc;
    TSiteServer site(QStringLiteral("general.json"), {QStringLiteral("--keytab"), kdc.Keytab()});
    kdc.AddService(site.Port());
    kdc.Start();
    kdc.Kinit();

    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Brixholt.Cfg")));
    QFile settings(folder.filePath(QStringLiteral("Brixholt.Cfg/Brixholt.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral("[DataProvider]\nConnStr=Data Source=127.0.0.1,%1;Initial "
                                  "Catalog=RMS;Integrated Security=SSPI\n")
                       .arg(site.Port())
                       .toUtf8());
    settings.close();

    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.start(QStringLiteral(QUILLON_CHECK), {QStringLiteral("--site")});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(process.exitCode(), 0)
        << out.toStdString() << process.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Windows authentication: ticket of %1, service "
                                            "principal MSSQLSvc/127.0.0.1:%2\n")
                                 .arg(TTestKdc::UserPrincipal())
                                 .arg(site.Port())))
        << out.toStdString();
    EXPECT_TRUE(out.contains("Trusted_Connection=Yes")) << out.toStdString();
    EXPECT_TRUE(out.contains("The site works.")) << out.toStdString();
}

} // namespace
