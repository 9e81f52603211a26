#pragma once

#include "data/model/setting.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

// The settings screen's side in C++. It edits a private copy of the settings record taken
// when it is created: choices that are not saved are seen nowhere else. Without a record
// (none could be loaded) the choices show the defaults and neither choosing nor saving does
// anything.
class SettingController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasSettings READ hasSettings CONSTANT)
    Q_PROPERTY(QString qari READ qari WRITE setQari NOTIFY choiceChanged)
    // The reciters to choose from, each {key, name}: the archive's table, then the original
    // server's reciter when its server is configured or it is the stored choice.
    Q_PROPERTY(QVariantList reciters READ reciters CONSTANT)
    Q_PROPERTY(QString arabicFont READ arabicFont WRITE setArabicFont NOTIFY choiceChanged)
    Q_PROPERTY(QString persianFont READ persianFont WRITE setPersianFont NOTIFY choiceChanged)
    Q_PROPERTY(bool darkMode READ darkMode WRITE setDarkMode NOTIFY choiceChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    // The downloaded audio per reciter and for the translation, each {key, name, bytes,
    // size} (size: the Persian text); read when the screen opens and after each deletion.
    Q_PROPERTY(QVariantList audioCaches READ audioCaches NOTIFY audioCachesChanged)
public:
    static inline const QString savedMessage = QStringLiteral("باموفقیت ذخیره شد");
    static inline const QString saveFailedMessage = QStringLiteral("خطا در ذخیره تنظیمات!");
    static inline const QString cacheDeletedMessage =
        QStringLiteral("صوت‌های دانلودشده حذف شد");
    static inline const QString cacheDeleteFailedMessage =
        QStringLiteral("همه صوت‌های دانلودشده حذف نشد");

    explicit SettingController(QObject *parent = nullptr);

    bool hasSettings() const { return m_info != nullptr; }
    QString qari() const;
    QString arabicFont() const;
    QString persianFont() const;
    void setQari(const QString &value);
    void setArabicFont(const QString &value);
    void setPersianFont(const QString &value);
    bool darkMode() const;
    void setDarkMode(bool dark);
    bool saving() const { return m_saving; }
    QVariantList reciters() const { return m_reciters; }
    QVariantList audioCaches() const { return m_audioCaches; }

    // Writes the copy's choices (reciter, fonts, theme); the snack bar says how it went. Closes the
    // screen (closeRequested) only when the file was written.
    Q_INVOKABLE void save();
    // The user confirmed: deletes the downloaded audio of one entry of audioCaches; the
    // snack bar says how it went. Not a setting: nothing waits for the save.
    Q_INVOKABLE void deleteAudioCache(const QString &key);
    Q_INVOKABLE void refreshAudioCaches();

Q_SIGNALS:
    void choiceChanged();
    void savingChanged();
    void closeRequested();
    void audioCachesChanged();

private:
    void set(QString SettingInfo::*field, const QString &value);
    void saved(bool ok);

    SettingInfoPtr m_info;
    QVariantList m_reciters;
    QVariantList m_audioCaches;
    bool m_saving = false;
};
