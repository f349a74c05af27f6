#pragma once

#include <QApplication>
#include <exception>
#include <functional>

// The application object. An error that escapes a handler of the window ends
// that handler only: the application object catches it where the event that
// ran the handler was delivered, shows its message in the standard error box
// and goes on with the event loop.
class TQuillonApplication : public QApplication {
    Q_OBJECT
public:
    TQuillonApplication(int& Argc, char** Argv);

    bool notify(QObject* Receiver, QEvent* Event) override;

    // Shows an error's message; the standard error box unless replaced.
    void ShowException(const QString& Message);
    // Replaces the error box, so that tests can see what it would show.
    std::function<void(const QString&)> ExceptionPresenter;

    // Runs a handler for the toolkit. An error it raises while an event is
    // being delivered is kept until that delivery is over, and then shown:
    // it never unwinds through the toolkit's own code. Outside event
    // delivery (a direct call), the error goes to the caller.
    static void RunHandler(const std::function<void()>& Handler);

private:
    void ShowPending();

    int FDeliveryDepth = 0;
    std::exception_ptr FPending;
};

// Connects a toolkit signal to a handler that takes none of its arguments,
// through RunHandler.
template <class Sender, class Signal, class Handler>
QMetaObject::Connection ConnectHandler(Sender* Source, Signal Event, QObject* Context,
                                       Handler&& Fn) {
    return QObject::connect(Source, Event, Context, [Fn = std::forward<Handler>(Fn)]() {
        TQuillonApplication::RunHandler(Fn);
    });
}
