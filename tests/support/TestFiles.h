#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Writes Bytes to the file Name in Dir and returns its path.
inline QString WriteTestFile(const QTemporaryDir& Dir, const QString& Name,
                             const QByteArray& Bytes) {
    const QString path = Dir.filePath(Name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(Bytes);
    return path;
}
