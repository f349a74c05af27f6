/*
 * The application object: it counts how deep event delivery is nested, catches any error thrown
 * while an event is delivered, keeps the first one and shows its message once that delivery
 * returns. RunHandler lets connected handlers use the same path, or shows the error at once
 * outside delivery. Run guards the program body and turns an escaping error into a message on
 * standard error, a shown message and exit status 1.
 */
#include "app/QuillonApplication.h"

#include "app/AccessibleControls.h"
#include "app/Graphics.h"
#include "platform/errors/Exception.h"

#include <QMessageBox>
#include <QWidget>
#include <cstdio>

TQuillonApplication::TQuillonApplication(int& AArgc, char** AArgv) : QApplication(AArgc, AArgv) {
    setApplicationName(QStringLiteral("Quillon"));
    setApplicationDisplayName(QStringLiteral("Quillon"));
    InstallWindowStyle();
    LoadWindowFonts();
    InstallAccessibleControls();
}

bool TQuillonApplication::notify(QObject* AReceiver, QEvent* AEvent) {
    bool result = false;
    ++FDeliveryDepth;
    try {
        result = QApplication::notify(AReceiver, AEvent);
    } catch (...) {
        // Only the first error is kept; later ones during the same delivery are dropped.
        if (!FPending)
            FPending = std::current_exception();
    }
    --FDeliveryDepth;
    if (FPending)
        ShowPending();
    return result;
}

int TQuillonApplication::Run(const std::function<int()>& ABody) {
    std::exception_ptr error;
    try {
        return ABody();
    } catch (...) {
        error = std::current_exception();
    }
    const QString message = MessageOf(error);
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::fflush(stderr);
    ShowException(message);
    return 1;
}

void TQuillonApplication::ShowPending() {
    // FPending is cleared before the message is shown, so that events delivered inside the message
    // box's own loop do not show the same error again.
    ShowException(MessageOf(std::exchange(FPending, nullptr)));
}

QString TQuillonApplication::MessageOf(const std::exception_ptr& AError) {
    try {
        std::rethrow_exception(AError);
    } catch (const Exception& error) {
        return error.Message();
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("Unknown error.");
    }
}

void TQuillonApplication::ShowException(const QString& AMessage) {
    if (ExceptionPresenter)
        return ExceptionPresenter(AMessage);
    QMessageBox::critical(activeWindow(), applicationDisplayName(), AMessage);
}

// Three cases: without this application object the message goes to the log; with no event being
// delivered it is shown at once; during delivery it is kept, unless an error is already waiting,
// for notify to show.
void TQuillonApplication::RunHandler(const std::function<void()>& AHandler) {
    auto* app = qobject_cast<TQuillonApplication*>(QCoreApplication::instance());
    try {
        AHandler();
    } catch (...) {
        if (!app) // a program without this application object has no error box
            qCritical("%s", qPrintable(MessageOf(std::current_exception())));
        else if (app->FDeliveryDepth == 0)
            app->ShowException(MessageOf(std::current_exception()));
        else if (!app->FPending)
            app->FPending = std::current_exception();
    }
}
