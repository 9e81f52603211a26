#pragma once

#include "ui/models/record_refs.h"

#include <QObject>
#include <QString>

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
    // darkMode is never written by the program; the user edits the file. Published at once.
    Q_INVOKABLE void setDarkMode(bool on);
    // The newest recent: "chapter:verse", or "" when there is none; and how many there are.
    Q_INVOKABLE QString newestRecent() const;
    Q_INVOKABLE int recentCount() const;
    Q_INVOKABLE bool isBookmarked(int chapter, int verse) const;
    Q_INVOKABLE void clearBookmarks();
    // Audio downloads go to a loopback server that holds every answer back.
    Q_INVOKABLE void holdAudioDownloads();
    Q_INVOKABLE QString currentSnackBar() const;
    Q_INVOKABLE QStringList snackBarsSeen() const { return m_snackBars; }
    Q_INVOKABLE void forgetSnackBars() { m_snackBars.clear(); }

private:
    std::unique_ptr<AudioTestServer> m_server;
    QStringList m_snackBars;
};
