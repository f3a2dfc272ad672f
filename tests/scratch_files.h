#pragma once
// Files that a test writes into its temporary folder and reads back.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace dogs::testing {

// Writes `bytes` to `path` (a file that cannot be opened fails the test); returns the path.
inline QString writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return path;
}

// The file's bytes; empty when it cannot be read.
inline QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace dogs::testing
