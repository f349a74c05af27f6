#pragma once

#include <QString>
#include <exception>

// The root of every error the program raises. It carries a message text and
// nothing else; whoever shows it shows Message().
class Exception : public std::exception {
public:
    explicit Exception(QString AMessage)
        : FMessage(std::move(AMessage)), FUtf8(FMessage.toUtf8()) {}
    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// A file that cannot be opened or read.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};
