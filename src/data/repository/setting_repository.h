#pragma once

#include "data/model/setting.h"

#include <QCoroTask>
#include <QObject>

// Holds the current settings record, or nothing until the first successful load. Every
// load that succeeds publishes a new record and notifies `changed`, even when the values are
// the same. The properties mirror the current record for QML (defaults while it holds
// nothing); each notifies only when its own value changes, so a binding to one field is not
// re-evaluated when another changes.
class SettingChangeNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY hasValueChanged)
    Q_PROPERTY(QString qari READ qari NOTIFY qariChanged)
    Q_PROPERTY(QString arabicFont READ arabicFont NOTIFY arabicFontChanged)
    Q_PROPERTY(QString persianFont READ persianFont NOTIFY persianFontChanged)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY darkModeChanged)
    Q_PROPERTY(int playingSoundMode READ playingSoundModeForViews NOTIFY playingSoundModeChanged)
    Q_PROPERTY(int ayahRepeat READ ayahRepeatForViews NOTIFY ayahRepeatChanged)
    Q_PROPERTY(double pauseAfterAyah READ pauseAfterAyah NOTIFY pauseAfterAyahChanged)
    Q_PROPERTY(bool playOn READ playOn NOTIFY playOnChanged)

public:
    using QObject::QObject;

    SettingInfoPtr value() const { return m_value; }
    // Notifies when the record is another one than the current (identity, not values).
    void setValue(SettingInfoPtr value);

    bool hasValue() const { return m_value != nullptr; }
    QString qari() const;
    QString arabicFont() const;
    QString persianFont() const;
    double fontSize() const;
    bool darkMode() const;
    qint64 playingSoundMode() const;
    // Modes are small numbers; the views' tools know no 64-bit integer type.
    int playingSoundModeForViews() const { return int(playingSoundMode()); }
    qint64 ayahRepeat() const;
    int ayahRepeatForViews() const { return int(ayahRepeat()); }
    double pauseAfterAyah() const;
    bool playOn() const;

Q_SIGNALS:
    // A record was published (after the per-field signals of the values that changed).
    void changed();
    void hasValueChanged();
    void qariChanged();
    void arabicFontChanged();
    void persianFontChanged();
    void fontSizeChanged();
    void darkModeChanged();
    void playingSoundModeChanged();
    void ayahRepeatChanged();
    void pauseAfterAyahChanged();
    void playOnChanged();

private:
    SettingInfoPtr m_value;
};

// Reads and writes the user's settings in the preference store. Stateless; GUI thread.
class SettingRepository {
public:
    // The process-wide observable of the current settings.
    static SettingChangeNotifier &settingChangeNotifier();

    // Publishes a new record when the store can be read, every value has its type and
    // the three texts are non-empty; otherwise the notifier keeps its value (one console
    // line says why). The listening options are the exception: one of them that has
    // another type or is out of bounds is read as its default and costs the record
    // nothing. Never throws.
    QCoro::Task<> loadSetting();

    // Each save writes the store and then reloads the record. The result is false when the
    // store cannot be read or a file write failed; the reload is then skipped (the value
    // may stay changed in memory for the rest of the run).
    QCoro::Task<bool> saveSetting(SettingInfoPtr info);
    QCoro::Task<bool> saveFontSize(double size);
    QCoro::Task<bool> savePlayingSoundMode(qint64 mode);
    // The three listening options at once (each written even when another fails).
    QCoro::Task<bool> saveListening(qint64 ayahRepeat, double pauseAfterAyah, bool playOn);
};

// The process-wide instance.
SettingRepository &settingRepository();

// Shorthand for SettingRepository::settingChangeNotifier().
inline SettingChangeNotifier &settingChangeNotifier()
{
    return SettingRepository::settingChangeNotifier();
}
