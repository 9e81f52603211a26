#pragma once

#include "ui/models/record_refs.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class AudioTestServer;

// What the view tests need from outside the views: real records and stores, the clipboard,
// and a loopback audio server whose answers can be held back.
class TestHooks : public QObject {
    Q_OBJECT
public:
    explicit TestHooks(QObject *parent = nullptr);
    ~TestHooks() override;

    // The surah of that number, read from the real database.
    Q_INVOKABLE SourehRef soureh(int id);
    Q_INVOKABLE QString clipboardText() const;
    Q_INVOKABLE void setClipboardText(const QString &text);
    // Saves the text size through the settings repository (the screens then see it).
    Q_INVOKABLE void saveFontSize(double size);
    // Saves the playback mode as the mode dialog does (the screens then see it).
    Q_INVOKABLE void savePlayingSoundMode(int mode);
    // darkMode is never written by the program; the user edits the file. Published at once.
    Q_INVOKABLE void setDarkMode(bool on);
    // The listening options saved as their defaults; no range and no sleep timer.
    Q_INVOKABLE void resetListening();
    // The newest recent: "chapter:verse", or "" when there is none; and how many there are.
    Q_INVOKABLE QString newestRecent() const;
    Q_INVOKABLE int recentCount() const;
    Q_INVOKABLE bool isBookmarked(int chapter, int verse) const;
    Q_INVOKABLE void clearBookmarks();
    // Stores the ayah as a bookmark, stamped as the program stamps it or without a stamp.
    Q_INVOKABLE void bookmark(int chapter, int verse, bool stamped = true);
    // "chapter:verse" of every bookmark, in the store's order.
    Q_INVOKABLE QStringList bookmarks() const;
    Q_INVOKABLE void addRecent(int chapter, int verse);
    Q_INVOKABLE void clearRecents();
    // The three texts of the settings, saved as the settings screen saves them.
    Q_INVOKABLE void saveFontSettings(const QString &qari, const QString &arabicFont,
                                      const QString &persianFont);
    // The preference file as it is on disk, and one of the program's entries in it as JSON.
    Q_INVOKABLE QString preferenceFileText() const;
    Q_INVOKABLE QString storedPreference(const QString &key) const;
    // Audio downloads go to a loopback server that holds every answer back.
    Q_INVOKABLE void holdAudioDownloads();
    // Audio for ayahs 1..count of that surah, both languages: a tone of that many seconds,
    // served on the loopback server laid out like the archive, for the default reciter and
    // the translation; with pieceMs, each file in 20 pieces that far apart.
    // stopServingAudio() switches the archive off.
    Q_INVOKABLE void serveAudio(int surah, int count, double seconds, int pieceMs = 0);
    Q_INVOKABLE void stopServingAudio();
    // Paths the loopback server was asked for, in order, since the last serveAudio().
    Q_INVOKABLE QStringList audioRequests() const;
    Q_INVOKABLE QString currentSnackBar() const;
    // A file of that many bytes at a path inside the support folder, and whether one is there.
    Q_INVOKABLE void keepSupportFile(const QString &relativePath, int bytes);
    Q_INVOKABLE bool supportFileExists(const QString &relativePath) const;
    Q_INVOKABLE QStringList snackBarsSeen() const { return m_snackBars; }
    Q_INVOKABLE void forgetSnackBars() { m_snackBars.clear(); }

private:
    std::unique_ptr<AudioTestServer> m_server;
    QTemporaryDir m_toneDir;
    int m_requestsBefore = 0;
    QStringList m_snackBars;
};
