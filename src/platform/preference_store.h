#pragma once

#include "common/exception.h"

#include <QString>

#include <memory>
#include <optional>

// The typed key-value store behind the user's settings, kept in "tallowen.json" in the
// application-support folder. The program's entries are stored under "karvest." + key;
// any other entry of the file is left as it is and never read.
//
// GUI thread only. The file is read once per run (again after a failed read); reads are
// served from memory. Each write updates memory, reads the file again and replaces it,
// through a temporary file and an atomic rename, with what it holds now plus this run's
// writes that it lacks, so that hand edits made while the program runs survive; memory then
// follows the file.

// The preference file cannot be read: unreadable, or not valid JSON.
class PreferenceFileError : public DataError {
public:
    using DataError::DataError;
};

// A stored value has another JSON type than the one asked for.
class PreferenceTypeError : public DataError {
public:
    using DataError::DataError;
};

class PreferenceStore {
public:
    static constexpr const char *keyPrefix = "karvest.";
    static constexpr const char *fileName = "tallowen.json";

    // The store of this run, reading the file at the first access (and whenever the
    // application-support folder has changed since). Throws PreferenceFileError when the
    // file cannot be read or holds invalid JSON; the next call tries again.
    static PreferenceStore &instance();

    // Forgets what was read, so that the next instance() reads the file again.
    static void reset();

    QString filePath() const;

    // Reads of an unprefixed key. Empty when absent; PreferenceTypeError when the stored
    // value has another JSON type. A whole JSON number is accepted as a real.
    bool contains(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;

    // Writes of an unprefixed key: memory changes at once, then the file is rewritten.
    // False when the file could not be written (one console line says why); the value
    // stays changed in memory and goes into the file with the next write that succeeds.
    // A file that was changed by hand into invalid JSON since it was read is never
    // overwritten.
    bool setString(const QString &key, const QString &value);
    bool setDouble(const QString &key, double value);
    bool setBool(const QString &key, bool value);
    bool setInt(const QString &key, qint64 value);

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore &) = delete;
    PreferenceStore &operator=(const PreferenceStore &) = delete;

private:
    struct Data;
    explicit PreferenceStore(std::unique_ptr<Data> data);
    template <class T>
    bool write(const QString &key, T value);

    std::unique_ptr<Data> d;
};
