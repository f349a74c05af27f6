// The fetch of an Offense report of 10,000 record lines, as Execute makes it
// (the key lookup, then the segment function's text read whole), through the
// data-access layer on an open connection: encrypted whole (the server's
// certificate checked) against unencrypted, side by side on one stand-in.
// Also the connect of each kind. Each figure is the median of its runs; the
// two sides alternate run by run.

#include "bench/support/BenchFigures.h"
#include "bench/support/ReportSite.h"
#include "platform/data/MSConnection.h"
#include "platform/data/MSQuery.h"
#include "site/launcher/SiteServer.h"
#include "site/launcher/TestCertificates.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

const int Runs = BenchRuns();
const QString& OffenseNo = ReportOffenseNo;

// Median milliseconds of each side over Runs alternating runs.
std::pair<double, double> Compare(const std::function<void()>& APlain,
                                  const std::function<void()>& AEncrypted) {
    const auto [plain, encrypted] = MedianMicrosecondsInTurn(Runs, APlain, AEncrypted);
    return {plain / 1000, encrypted / 1000};
}

// The report's text, fetched as Execute fetches it.
qsizetype FetchReport(TMSConnection& AConnection) {
    TMSQuery key(nullptr);
    key.SetConnection(&AConnection);
    key.SetSQL(QStringLiteral("SELECT UniqueKey FROM Offense.dbo.Offense WHERE OffenseNo = :No"));
    key.ParamByName(u"No").SetAsString(OffenseNo);
    key.Open();
    TMSQuery text(nullptr);
    text.SetConnection(&AConnection);
    text.SetSQL(QStringLiteral("SELECT Message = [RMS].[dbo].[fnbx_MTIBRS_GetSegments_Offense] "
                               "(:Key, '-DummyRptNo-', 'BX123456789', '03', '2026', '0')"));
    text.ParamByName(u"Key").SetAsString(key.FieldByName(u"UniqueKey").AsString());
    text.Open();
    const qsizetype length = text.FieldByName(u"Message").AsString().size();
    if (length < ReportLines)
        throw std::runtime_error("the report came back short");
    return length;
}

void Connect(TMSConnection& AConnection, const QString& AConnectString) {
    AConnection.SetConnectString(AConnectString);
    AConnection.Connect();
}

} // namespace

int main() {
    std::setlocale(LC_ALL, "");
    try {
        const TTestCertificates certificates;
        qputenv("SSL_CERT_FILE", certificates.AuthorityFile().toLocal8Bit());
        QTemporaryDir dir;
        TSiteServer site(WriteReportSite(dir), certificates.SignedServer());
        const QString plainString = site.ConnectString();
        const QString encryptedString =
            plainString + QStringLiteral(";Use Encryption for Data=True");

        TMSConnection plain(nullptr);
        TMSConnection encrypted(nullptr);
        Connect(plain, plainString);
        Connect(encrypted, encryptedString);
        const qsizetype characters = FetchReport(plain);
        FetchReport(encrypted);
        const auto [plainFetch, encryptedFetch] =
            Compare([&] { FetchReport(plain); }, [&] { FetchReport(encrypted); });
        std::printf("fetch of a %d-line report (%lld characters), median of %d:\n", ReportLines,
                    static_cast<long long>(characters), Runs);
        std::printf("  unencrypted %.1f ms, encrypted %.1f ms: ratio %.2f\n", plainFetch,
                    encryptedFetch, encryptedFetch / plainFetch);

        const auto reconnect = [](TMSConnection& AConnection) {
            AConnection.Disconnect();
            AConnection.Connect();
        };
        const auto [plainConnect, encryptedConnect] =
            Compare([&] { reconnect(plain); }, [&] { reconnect(encrypted); });
        std::printf("connect, median of %d:\n  login encrypted only %.1f ms, whole session "
                    "encrypted and certificate checked %.1f ms\n",
                    Runs, plainConnect, encryptedConnect);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tls_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
