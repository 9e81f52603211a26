#include "test_hooks.h"

#include "audio_test_server.h"
#include "common/helper_methods.h"
#include "data/bookmark_manager.h"
#include "data/recent_aye_manager.h"
#include "data/repository/quran_repository.h"
#include "data/repository/setting_repository.h"
#include "platform/preference_store.h"
#include "support/test_support.h"

#include <QClipboard>
#include <QGuiApplication>

TestHooks::TestHooks(QObject *parent) : QObject(parent)
{
    connect(&SnackBarQueue::instance(), &SnackBarQueue::currentChanged, this, [this] {
        if (SnackBarQueue::instance().showing())
            m_snackBars << SnackBarQueue::instance().current();
    });
}

TestHooks::~TestHooks() = default;

SourehRef TestHooks::soureh(int id)
{
    return SourehRef(testsupport::await(quranRepository().getSourehById(id)));
}

QString TestHooks::clipboardText() const
{
    return QGuiApplication::clipboard()->text();
}

void TestHooks::setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

void TestHooks::saveFontSize(double size)
{
    testsupport::await(settingRepository().saveFontSize(size));
}

void TestHooks::setDarkMode(bool on)
{
    PreferenceStore::instance().setBool(QStringLiteral("darkMode"), on);
    testsupport::await(settingRepository().loadSetting());
}

QString TestHooks::newestRecent() const
{
    const auto recents = recentAyeManager().recentAye();
    if (recents.isEmpty())
        return {};
    return QStringLiteral("%1:%2").arg(recents.first()->chapter).arg(recents.first()->verse);
}

int TestHooks::recentCount() const
{
    return int(recentAyeManager().recentAye().size());
}

bool TestHooks::isBookmarked(int chapter, int verse) const
{
    for (const auto &item : bookmarkManager().bookmarks()) {
        if (item->chapter == chapter && item->verse == verse)
            return true;
    }
    return false;
}

void TestHooks::clearBookmarks()
{
    for (const auto &item : bookmarkManager().bookmarks())
        testsupport::await(bookmarkManager().unBookmark(item));
}

void TestHooks::holdAudioDownloads()
{
    if (!m_server)
        m_server = std::make_unique<AudioTestServer>();
    AudioTestServer::Response held;
    held.holdUntil = 1000000;
    for (int aye = 1; aye <= 7; ++aye)
        m_server->setResponse(QStringLiteral("/quran/torvani/00100%1.mp3").arg(aye), held);
    PreferenceStore::instance().setString(QStringLiteral("recitationHost"), m_server->host());
}

QString TestHooks::currentSnackBar() const
{
    return SnackBarQueue::instance().showing() ? SnackBarQueue::instance().current() : QString();
}
