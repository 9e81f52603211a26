#include "platform/preference_store.h"

#include "platform/app_support.h"

#include "common/logging.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <set>

using Json = nlohmann::ordered_json;

struct PreferenceStore::Data {
    QString path;
    // The file's whole content as last read or written, with this run's writes; always an
    // object.
    Json document = Json::object();
    // Stored keys this run wrote whose value has not reached the file yet.
    std::set<std::string> unsaved;
};

namespace {

// The store may be replaced by the next access (another support folder, a failed read): a
// worker thread reaching it races the GUI thread and corrupts the heap, which shows up far
// away, as a hang or a crash in an unrelated place. It stops here instead.
std::unique_ptr<PreferenceStore> &current()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        qFatal("the preference store was used off the GUI thread");
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

std::string storedKey(const QString &key)
{
    return PreferenceStore::keyPrefix + key.toStdString();
}

enum class FileState { Missing, Readable, Unreadable };

FileState readBytes(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.exists())
        return FileState::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return FileState::Unreadable;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError ? FileState::Readable : FileState::Unreadable;
}

// Empty content (or only white space) is an empty store, not an error.
bool isBlank(const QByteArray &bytes)
{
    return bytes.trimmed().isEmpty();
}

Json parse(const QByteArray &bytes)
{
    return Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, /*allow_exceptions=*/false);
}

const char *typeName(const Json &value)
{
    return value.type_name();
}

} // namespace

PreferenceStore::PreferenceStore(std::unique_ptr<Data> data) : d(std::move(data)) { }
PreferenceStore::~PreferenceStore() = default;

PreferenceStore &PreferenceStore::instance()
{
    const QString path = appsupport::filePath(QString::fromLatin1(fileName));
    auto &store = current();
    if (store && store->d->path == path)
        return *store;
    store.reset();

    auto data = std::make_unique<Data>();
    data->path = path;
    QByteArray bytes;
    switch (readBytes(path, bytes)) {
    case FileState::Missing:
        break;
    case FileState::Unreadable:
        throw PreferenceFileError("cannot read the preference file " + path.toStdString());
    case FileState::Readable:
        if (isBlank(bytes))
            break;
        Json parsed = parse(bytes);
        if (parsed.is_discarded())
            throw PreferenceFileError("the preference file " + path.toStdString()
                                      + " is not valid JSON");
        if (parsed.is_object())
            data->document = std::move(parsed);
        break;
    }
    store.reset(new PreferenceStore(std::move(data)));
    return *store;
}

void PreferenceStore::reset()
{
    current().reset();
}

QString PreferenceStore::filePath() const
{
    return d->path;
}

bool PreferenceStore::contains(const QString &key) const
{
    return d->document.contains(storedKey(key));
}

namespace {

const Json *find(const Json &document, const QString &key)
{
    const auto it = document.find(storedKey(key));
    return it == document.end() ? nullptr : &*it;
}

[[noreturn]] void wrongType(const QString &key, const char *expected, const Json &value)
{
    throw PreferenceTypeError("the preference \"" + key.toStdString() + "\" holds a "
                              + typeName(value) + ", not a " + expected);
}

} // namespace

std::optional<QString> PreferenceStore::getString(const QString &key) const
{
    const Json *value = find(d->document, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        wrongType(key, "string", *value);
    return QString::fromStdString(value->get<std::string>());
}

std::optional<double> PreferenceStore::getDouble(const QString &key) const
{
    const Json *value = find(d->document, key);
    if (!value)
        return std::nullopt;
    if (!value->is_number())
        wrongType(key, "number", *value);
    return value->get<double>();
}

std::optional<bool> PreferenceStore::getBool(const QString &key) const
{
    const Json *value = find(d->document, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        wrongType(key, "boolean", *value);
    return value->get<bool>();
}

std::optional<qint64> PreferenceStore::getInt(const QString &key) const
{
    const Json *value = find(d->document, key);
    if (!value)
        return std::nullopt;
    // is_number_integer() is also true for unsigned numbers, which may not fit.
    if (value->is_number_unsigned()) {
        const auto u = value->get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return static_cast<qint64>(u);
    } else if (value->is_number_integer()) {
        return value->get<qint64>();
    }
    wrongType(key, "64-bit integer", *value);
}

template <class T>
bool PreferenceStore::write(const QString &key, T value)
{
    const std::string stored = storedKey(key);
    d->document[stored] = std::move(value);
    d->unsaved.insert(stored);

    const QString &path = d->path;
    // The file may have been edited by hand since it was read. Entries this run did not
    // write are taken as the file has them now; a file that no longer parses is kept for
    // its owner rather than replaced.
    Json merged;
    QByteArray onDisk;
    switch (readBytes(path, onDisk)) {
    case FileState::Missing:
        merged = d->document;
        break;
    case FileState::Unreadable:
        qCWarning(lcStore).noquote() << "preferences: not saved, cannot read" << path;
        return false;
    case FileState::Readable: {
        if (isBlank(onDisk)) {
            merged = d->document;
            break;
        }
        Json parsed = parse(onDisk);
        if (parsed.is_discarded()) {
            qCWarning(lcStore).noquote()
                << "preferences: not saved, the file is not valid JSON and is kept:" << path;
            return false;
        }
        if (!parsed.is_object()) {
            merged = d->document; // no entries to keep: it counts as an empty store
            break;
        }
        merged = std::move(parsed);
        for (const std::string &k : d->unsaved)
            merged[k] = d->document[k];
        break;
    }
    }

    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        qCWarning(lcStore).noquote()
            << "preferences: not saved, cannot create the folder of" << path;
        return false;
    }
    const std::string text = merged.dump();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit()) {
        qCWarning(lcStore).noquote()
            << "preferences: not saved," << path << ":" << file.errorString();
        return false;
    }
    // Reads now see the file as it is, hand edits included.
    d->document = std::move(merged);
    d->unsaved.clear();
    return true;
}

bool PreferenceStore::setString(const QString &key, const QString &value)
{
    return write(key, value.toStdString());
}

bool PreferenceStore::setDouble(const QString &key, double value)
{
    // JSON has no form for these; storing null would break every later read of the key.
    if (!std::isfinite(value)) {
        qCWarning(lcStore).noquote() << "preferences: not saved, not a finite number:" << key;
        return false;
    }
    return write(key, value);
}

bool PreferenceStore::setBool(const QString &key, bool value)
{
    return write(key, value);
}

bool PreferenceStore::setInt(const QString &key, qint64 value)
{
    return write(key, static_cast<std::int64_t>(value));
}
