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
    TQuillonApplication(int& AArgc, char** AArgv);

    bool notify(QObject* AReceiver, QEvent* AEvent) override;

    // Runs the program: Body creates the main window and runs the event loop,
    // and its result is the exit status. An error that escapes Body (one
    // raised while the main window is created, say) ends the program: its
    // message goes to standard error and to ShowException, and the exit
    // status is 1.
    int Run(const std::function<int()>& ABody);

    // Shows an error's message; the standard error box unless replaced.
    void ShowException(const QString& AMessage);
    // Replaces the error box, so that tests and tools without a screen can
    // see what it would show.
    std::function<void(const QString&)> ExceptionPresenter;

    // The message an error carries, whatever its type.
    static QString MessageOf(const std::exception_ptr& AError);

    // Runs a handler that the toolkit calls. An error it raises never unwinds
    // through the toolkit's own code: while an event is being delivered it is
    // kept until that delivery is over and then shown; outside event delivery
    // (a signal emitted by the program itself) it is shown at once.
    static void RunHandler(const std::function<void()>& AHandler);

private:
    void ShowPending();

    int FDeliveryDepth = 0;
    std::exception_ptr FPending;
};

// Connects a toolkit signal to a handler that takes none of its arguments,
// through RunHandler.
template <class Sender, class Signal, class Handler>
QMetaObject::Connection ConnectHandler(Sender* ASource, Signal AEvent, QObject* AContext,
                                       Handler&& AFn) {
    return QObject::connect(ASource, AEvent, AContext, [Fn = std::forward<Handler>(AFn)]() {
        TQuillonApplication::RunHandler(Fn);
    });
}
