#pragma once

#include "app/ElidedLabel.h"
#include "app/FieldValueView.h"
#include "app/MessageGrid.h"
#include "app/OpenDialog.h"
#include "app/QuillonApplication.h"
#include "app/ScrollBox.h"
#include "app/Shape.h"
#include "app/frmMain.h"
#include "retrieval/RecordRetrieval.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RetrievalSite.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// Answers the file-open dialog as a test tells it: a path, or a cancel.
class TScriptedOpenDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;
    std::optional<QString> Answer;
    int Calls = 0;

    bool Execute(QWidget*) override {
        ++Calls;
        if (!Answer)
            return false;
        SetFileName(*Answer);
        return true;
    }
};

// One row of the breakout panel, as the user sees it.
struct TFieldRowView {
    QWidget* Panel;
    QLabel* Name;
    TFieldValueView* Value;
    TShape* Mark;
};

// The site every window of the tests runs at (see TestMain.cpp).
extern std::unique_ptr<TRetrievalSite> ActiveSite;

// A real main window, shown offscreen and active, with the file dialog and the
// error box answered by the test.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        App()->ExceptionPresenter = [this](const QString& AMessage) { Errors << AMessage; };
        Window = std::make_unique<TfmMain>(WithSite() ? SiteRetrieval() : nullptr);
        Dialog = new TScriptedOpenDialog(Window.get());
        Window->SetOpenDialog(Dialog);
        Window->show();
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }

    // Whether the window is given the site's retrieval (the stand-in starts
    // with the first window that needs it) or opens files only.
    virtual bool WithSite() const { return true; }
    static std::unique_ptr<TRecordRetrieval> SiteRetrieval() {
        if (!ActiveSite)
            ActiveSite = std::make_unique<TRetrievalSite>(QStringLiteral("demo.json"));
        return std::make_unique<TRecordRetrieval>();
    }

    void TearDown() override {
        Window.reset();
        App()->ExceptionPresenter = nullptr;
    }

    static TQuillonApplication* App() {
        return qobject_cast<TQuillonApplication*>(QCoreApplication::instance());
    }

    TfmMain& W() { return *Window; }
    TMessageGrid& Grid() { return *Window->grdMessage; }

    QString WriteFile(const QString& AName, const QByteArray& ABytes) {
        return WriteTestFile(Dir, AName, ABytes);
    }

    // Runs a menu item through the event loop, as a click on it does, so that
    // an error it raises reaches the application object.
    void Choose(QAction* AItem) {
        QMetaObject::invokeMethod(AItem, "trigger", Qt::QueuedConnection);
        QCoreApplication::processEvents();
        Settle();
    }
    // Lets the window finish what it has put off: laying out scroll bars, say.
    static void Settle() { QCoreApplication::processEvents(); }
    // Lets a fetch that Execute started end, its records or error shown.
    void WaitForFetch() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !Window->Fetching(); }, 30000));
        Settle();
    }
    void OpenFile(const QString& APath) {
        Dialog->Answer = APath;
        Choose(Window->miOpen);
    }
    void OpenText(const QByteArray& ABytes) {
        OpenFile(WriteFile(QStringLiteral("records.txt"), ABytes));
    }
    void CancelOpen() {
        Dialog->Answer.reset();
        Choose(Window->miOpen);
    }

    // The user picks an item of the segment combo.
    void PickSegment(int AIndex) {
        Window->cbSegment->setCurrentIndex(AIndex);
        emit Window->cbSegment->activated(AIndex);
    }

    // Rows 1 to n of the record list.
    QStringList GridRows() {
        QStringList rows;
        for (int row = 1; row < Grid().RowCount(); ++row)
            rows << Grid().Cells(0, row);
        return rows;
    }

    // Selects a row of the record list as the keys or a click do.
    void SelectRow(int ARow) {
        Grid().setCurrentIndex(Grid().Model()->index(ARow - 1, 0));
        Settle();
    }

    // Turns the wheel over the record list; positive notches turn it down.
    void Wheel(int ANotches) {
        QWidget* viewport = Grid().viewport();
        const QPointF pos(viewport->width() / 2.0, viewport->height() / 2.0);
        QWheelEvent event(pos, viewport->mapToGlobal(pos), QPoint(), QPoint(0, -120 * ANotches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    }

    // Triggers AItem, which shows a message box, and gives the box's text
    // once the box is up (and accepted), or nothing after five seconds.
    QString MessageBoxText(QAction* AItem) {
        QString shown;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QMessageBox* box : Window->findChildren<QMessageBox*>())
                if (box->isVisible()) {
                    shown = box->text();
                    box->accept();
                    watch.stop();
                }
        });
        watch.start();
        QMetaObject::invokeMethod(AItem, "trigger", Qt::QueuedConnection);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 5000));
        return shown;
    }

    QList<TFieldRowView> FieldRows() {
        QList<TFieldRowView> rows;
        for (QWidget* panel : Window->sbMessage->Controls())
            rows.append({panel, panel->findChild<QLabel*>(), panel->findChild<TFieldValueView*>(),
                         panel->findChild<TShape*>()});
        return rows;
    }

    QTemporaryDir Dir;
    std::unique_ptr<TfmMain> Window;
    TScriptedOpenDialog* Dialog = nullptr;
    QStringList Errors;
};
