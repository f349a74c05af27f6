// Times Next Bad Field (F9) where it has the furthest to go: from the first
// record of a file of a million matching Admin records whose only bad record
// is the last, once every verdict is known; against Next Bad Record (F8) over
// the same records, the walk F9 makes between records. Both run on the
// window's thread, so each must answer well within a keystroke.
//
//   bad_field_bench [--records N]

#include "app/BadFieldWalk.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Runs = 21;

template <class F> double MedianMilliseconds(F&& AWalk) {
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        AWalk();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--records"));
    const qsizetype records = at >= 0 ? args.value(at + 1).toLongLong() : 1000000;
    if (records < 2) {
        std::fprintf(stderr, "usage: bad_field_bench [--records N], N at least 2\n");
        return 2;
    }

    const TSegmentMatrices& matrices = SharedMatrices();
    QString admin = QStringLiteral("    1");
    for (qsizetype row = 2; row < matrices.MTAdminMatrix.RowCount(); ++row)
        admin += QString(matrices.MTAdminMatrix.WidthValue(row), u'a');
    auto lines = std::make_shared<TRecordLines>();
    for (qsizetype i = 0; i + 1 < records; ++i)
        lines->Append(admin);
    lines->Append(admin.chopped(1));

    TListVerdicts verdicts(matrices);
    verdicts.Judge(lines);
    while (!verdicts.IsComplete())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    const TBadFieldWalk walk(*lines, verdicts, matrices);
    std::optional<TFieldPlace> found;
    const double f9 = MedianMilliseconds([&] { found = walk.Next({0, -1}); });
    qsizetype line = -1;
    const double f8 = MedianMilliseconds([&] { line = verdicts.FindNotMatching(0, true); });
    if (!found || found->Line != records - 1 || line != records - 1) {
        std::fprintf(stderr, "the walks did not find the last record\n");
        return 1;
    }
    std::printf("records                          %lld\n", static_cast<long long>(records));
    std::printf("F9 to the last record's field    %.2f ms (median of %d)\n", f9, Runs);
    std::printf("F8 to the last record            %.2f ms (median of %d)\n", f8, Runs);
    std::printf("F9 / F8                          %.2f\n", f9 / f8);
    return 0;
}
