#pragma once

#include <QString>

// The per-user folder where the program keeps its copy of the database, the boxes, the
// preference file and downloaded audio.
namespace appsupport {

// Sets the organisation and application names that decide the folder. Call once, before
// the first use of directory().
void initIdentity();

// The folder's path; it may not exist yet.
QString directory();

// Creates the folder with any missing parents; throws DataError if that fails.
QString ensureDirectory();

// A file inside the folder, joined with the platform's separator rules.
QString filePath(const QString &name);

// Tests point the folder at a temporary directory. An empty path restores the default.
void overrideDirectory(const QString &path);

} // namespace appsupport
