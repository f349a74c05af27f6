#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Writes Bytes to the file Name in Dir and returns its path.
inline QString WriteTestFile(const QTemporaryDir& ADir, const QString& AName,
                             const QByteArray& ABytes) {
    const QString path = ADir.filePath(AName);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(ABytes);
    return path;
}
