#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QUrl>

// File names as the file system holds them: bytes, normally UTF-8, but any
// byte but NUL and "/" may occur. A name is carried as a QString in which each
// byte that is not part of well-formed UTF-8 is the lone surrogate U+DC00 plus
// that byte, so that every name, even one written in another code page, opens
// the file it names. (Qt's own decodeName turns such bytes into U+FFFD, after
// which the file cannot be found.)

QString DecodeFileName(QByteArrayView ANativeName);

// The bytes of a name made by DecodeFileName; any other text is written as UTF-8.
QByteArray EncodeFileName(QStringView AName);

// Name made absolute against the current folder, every byte kept (Qt's own
// absoluteFilePath turns a byte that is not UTF-8 into U+FFFD). Nothing else
// changes: "." and ".." stay as they are.
QString AbsoluteFileName(const QString& AName);

// The folder a file lies in: its name up to the last "/" ("/" for a file in
// the root); empty for a name without a folder.
QString FolderOfFileName(const QString& AName);

// A local file URL and the absolute file name it stands for. Unlike
// QUrl::fromLocalFile and toLocalFile, these keep every byte of the name.
QString FileNameOfUrl(const QUrl& AUrl);
QUrl UrlOfFileName(const QString& AAbsoluteName);
