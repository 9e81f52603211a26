#pragma once

#include <QString>

#include <memory>
#include <stdexcept>
#include <string>

// The Persian sentence a logic object puts into its error state. Never thrown: handlers
// catch whatever failed and build one of these with their own fixed message. Held by
// shared_ptr so that states carrying it compare by identity.
struct AppException {
    QString message;
};
using AppExceptionPtr = std::shared_ptr<const AppException>;

inline AppExceptionPtr makeAppException(const QString &message)
{
    return std::make_shared<const AppException>(AppException{message});
}

// The file or folder a failure concerns and the system's error number for it (errno; on
// Windows the system error code), so that start-up's error window can name both.
struct FileFault {
    QString path;
    int code = 0;
};

// Failures of the data layer. The text says what is wrong, for the console and for tests;
// it is never shown to the reader (start-up's error window shows the fault, if any).
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    DataError(const std::string &what, FileFault fault)
        : std::runtime_error(what), m_fault(std::make_shared<const FileFault>(std::move(fault)))
    {
    }
    // Null when the failure concerns no particular file.
    const FileFault *fault() const { return m_fault.get(); }

private:
    std::shared_ptr<const FileFault> m_fault; // shared: exceptions are copied
};

// The database could not be made available (asset, file, or SQLite open).
class DatabaseOpenError : public DataError {
public:
    using DataError::DataError;
};

// A query ran but failed, or the schema lacks something the program needs.
class QueryError : public DataError {
public:
    using DataError::DataError;
};

// A stored value has another storage class than the schema requires.
class TypeError : public DataError {
public:
    using DataError::DataError;
};

// A lookup found no row where one was required.
class IndexError : public DataError {
public:
    using DataError::DataError;
};
