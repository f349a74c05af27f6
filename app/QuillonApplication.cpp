#include "QuillonApplication.h"

#include "Graphics.h"
#include "platform/errors/Exception.h"

#include <QMessageBox>
#include <QWidget>

TQuillonApplication::TQuillonApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {
    setApplicationName(QStringLiteral("Quillon"));
    setApplicationDisplayName(QStringLiteral("Quillon"));
    InstallWindowStyle();
    LoadWindowFonts();
}

bool TQuillonApplication::notify(QObject* Receiver, QEvent* Event) {
    bool result = false;
    ++FDeliveryDepth;
    try {
        result = QApplication::notify(Receiver, Event);
    } catch (...) {
        if (!FPending)
            FPending = std::current_exception();
    }
    --FDeliveryDepth;
    if (FPending)
        ShowPending();
    return result;
}

void TQuillonApplication::ShowPending() {
    const std::exception_ptr pending = std::exchange(FPending, nullptr);
    QString message;
    try {
        std::rethrow_exception(pending);
    } catch (const Exception& error) {
        message = error.Message();
    } catch (const std::exception& error) {
        message = QString::fromLocal8Bit(error.what());
    } catch (...) {
        message = QStringLiteral("Unknown error.");
    }
    ShowException(message);
}

void TQuillonApplication::ShowException(const QString& Message) {
    if (ExceptionPresenter)
        return ExceptionPresenter(Message);
    QMessageBox::critical(activeWindow(), applicationDisplayName(), Message);
}

void TQuillonApplication::RunHandler(const std::function<void()>& Handler) {
    auto* app = qobject_cast<TQuillonApplication*>(QCoreApplication::instance());
    if (!app || app->FDeliveryDepth == 0)
        return Handler();
    try {
        Handler();
    } catch (...) {
        if (!app->FPending)
            app->FPending = std::current_exception();
    }
}
