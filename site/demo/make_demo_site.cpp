// Writes the demo site's fixture (site/fixtures/demo.json) to standard output.
//
//   quillon-make-demo-site > site/fixtures/demo.json

#include "site/demo/DemoSite.h"

#include <QJsonDocument>
#include <cstdio>

int main() {
    const QByteArray json = QJsonDocument(MakeDemoSite()).toJson(QJsonDocument::Indented);
    return std::fwrite(json.constData(), 1, size_t(json.size()), stdout) == size_t(json.size()) ? 0
                                                                                                : 2;
}
