// Windows authentication against a password login, both to the site stand-in
// on loopback through the same driver:
//   (a) the start of what a test program of it needs: a Kerberos realm with
//       its KDC, and the stand-in with its service keys;
//   (b) a connect and disconnect signed in with a ticket against the same
//       with a user and password: medians of alternating runs.

#include "bench/support/BenchFigures.h"
#include "platform/data/MSConnection.h"
#include "site/launcher/SiteServer.h"
#include "site/launcher/TestKdc.h"

#include <QElapsedTimer>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <exception>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

const int Runs = BenchRuns(50);

double Milliseconds(const std::function<void()>& AAction) {
    const auto start = Clock::now();
    AAction();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void ConnectAndDisconnect(TMSConnection& AConnection) {
    AConnection.Connect();
    AConnection.Disconnect();
}

} // namespace

int main() {
    std::setlocale(LC_ALL, "");
    try {
        QElapsedTimer started;
        started.start();
        TTestKdc kdc;
        TSiteServer site(QStringLiteral("general.json"),
                         {QStringLiteral("--keytab"), kdc.Keytab()});
        kdc.AddService(site.Port());
        kdc.Kinit();
        std::printf("realm set up and KDC started: %lld ms; with the stand-in, its service key "
                    "and a ticket: %lld ms\n",
                    static_cast<long long>(kdc.StartMilliseconds()),
                    static_cast<long long>(started.elapsed()));

        TMSConnection password(nullptr);
        password.SetConnectString(site.ConnectString());
        TMSConnection ticket(nullptr);
        ticket.SetConnectString(
            QStringLiteral("Data Source=127.0.0.1,%1;Initial Catalog=RMS;Integrated Security=SSPI")
                .arg(site.Port()));
        const double firstTicket = Milliseconds([&] { ConnectAndDisconnect(ticket); });
        ConnectAndDisconnect(password);
        const auto [passwordMicroseconds, ticketMicroseconds] = MedianMicrosecondsInTurn(
            Runs, [&] { ConnectAndDisconnect(password); }, [&] { ConnectAndDisconnect(ticket); });
        const double passwordMedian = passwordMicroseconds / 1000;
        const double ticketMedian = ticketMicroseconds / 1000;
        std::printf("first login with a ticket (asks the KDC for the service ticket): %.2f ms\n",
                    firstTicket);
        std::printf("login and logout, median of %d: password %.2f ms, ticket %.2f ms: the ticket "
                    "costs %+.2f ms\n",
                    Runs, passwordMedian, ticketMedian, ticketMedian - passwordMedian);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kerberos_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
