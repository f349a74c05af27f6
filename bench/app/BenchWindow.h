#pragma once

#include "app/OpenDialog.h"
#include "app/frmMain.h"
#include "retrieval/RecordRetrieval.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// What the window benchmarks share.

// Answers the file-open dialog with a given file.
class TGivenFile : public TOpenDialog {
public:
    TGivenFile(QObject* AOwner, const QString& APath) : TOpenDialog(AOwner) { SetFileName(APath); }
    bool Execute(QWidget*) override { return true; }
};

// The main window without a site (opening a file needs none), shown offscreen
// and painted once. It keeps its recent files in a scratch folder of its own,
// not in the real user's settings.
class TBenchWindow {
public:
    TBenchWindow() {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FUserConfig.path()));
        FWindow = std::make_unique<TfmMain>(nullptr);
        FWindow->show();
        FWindow->activateWindow();
        if (!QTest::qWaitForWindowExposed(FWindow.get()))
            qFatal("the window was not shown");
        QCoreApplication::processEvents();
    }

    TfmMain& Window() { return *FWindow; }

private:
    QTemporaryDir FUserConfig;
    std::unique_ptr<TfmMain> FWindow;
};
