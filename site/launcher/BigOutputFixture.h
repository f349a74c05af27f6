#pragma once

#include <QString>

// Writes to APath a site fixture whose one procedure,
// "{CALL spbx_Big (:Key, :Submission)}", returns for Key "1" a text of
// ALength characters (record lines with non-ASCII text) in its NVARCHAR(MAX)
// output Submission. Returns that text. Raises std::runtime_error when the
// file cannot be written.
QString WriteBigOutputFixture(const QString& APath, qsizetype ALength);
