#include "data/bookmark_manager.h"
#include "data/recent_aye_manager.h"
#include "data/repository/setting_repository.h"
#include "platform/audio_player.h"
#include "platform/preference_store.h"
#include "support/test_support.h"
#include "test_hooks.h"
#include "utils/app_fonts.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QRawFont>
#include <QTextDocument>
#include <QTextLayout>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(NoravelPlugin)

// What the views' texts are drawn with, for the font checks of the view tests.
class FontCheck : public QObject {
    Q_OBJECT
public:
    // Every text item under `root` (visible or not), in tree order.
    Q_INVOKABLE QVariantList textItems(QQuickItem *root) const
    {
        QVariantList out;
        collect(root, out);
        return out;
    }

    // The families whose glyphs draw the item's text: its font laid out over its text, as
    // the item itself does, including any fallback for characters the font lacks.
    // An item without text yet is tried on `sample`; rich text on the text it shows.
    Q_INVOKABLE QStringList drawnFamilies(QQuickItem *item, const QString &sample) const
    {
        const QFont font = item->property("font").value<QFont>();
        QString text = item->property("text").toString();
        if (item->property("textFormat").toInt() == Qt::RichText) {
            QTextDocument document;
            document.setHtml(text);
            text = document.toPlainText();
        }
        QTextLayout layout(text.isEmpty() ? sample : text, font);
        layout.beginLayout();
        while (layout.createLine().isValid()) { }
        layout.endLayout();
        QStringList families;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            const QString family = run.rawFont().familyName();
            if (!families.contains(family))
                families << family;
        }
        return families;
    }

    // The family the font database matched for the item's font.
    Q_INVOKABLE QString matchedFamily(QQuickItem *item) const
    {
        return QFontInfo(item->property("font").value<QFont>()).family();
    }

    // The shipped family a product family name stands for ("" if it is none of them).
    Q_INVOKABLE QString shippedFamily(const QString &productName) const
    {
        int count = 0;
        const appfonts::FontAlias *aliases = appfonts::aliases(&count);
        for (int i = 0; i < count; ++i) {
            if (productName == QLatin1String(aliases[i].productName))
                return QString::fromLatin1(aliases[i].upstreamFamily);
        }
        return {};
    }

    // Every family the program loads from its own font files.
    Q_INVOKABLE QStringList shippedFamilies() const
    {
        int count = 0;
        const appfonts::FontAlias *aliases = appfonts::aliases(&count);
        QStringList out;
        for (int i = 0; i < count; ++i) {
            out << QString::fromLatin1(aliases[i].upstreamFamily);
            if (aliases[i].fallbackFamily)
                out << QString::fromLatin1(aliases[i].fallbackFamily);
        }
        out.removeDuplicates();
        return out;
    }

private:
    static void collect(QQuickItem *item, QVariantList &out)
    {
        if (!item)
            return;
        if (item->inherits("QQuickText") || item->inherits("QQuickTextInput")
            || item->inherits("QQuickTextEdit"))
            out << QVariant::fromValue(item);
        for (QQuickItem *child : item->childItems())
            collect(child, out);
    }
};

// The views over the real stores: a temporary application-support folder with both boxes
// open and the settings loaded, as after start-up.
class Setup : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TempAppSupport> m_support;
    FontCheck m_fontCheck;

public Q_SLOTS:
    void applicationAvailable()
    {
        testsupport::registerAssets();
        const QStringList missing = appfonts::registerAppFonts();
        if (!missing.isEmpty())
            qFatal("fonts not loaded: %s", qPrintable(missing.join(", ")));
        m_support = std::make_unique<testsupport::TempAppSupport>();
        // No public audio archive: the tests that play serve their own on 127.0.0.1.
        PreferenceStore::instance().setString(QStringLiteral("audioArchiveUrl"), QString());
        PreferenceStore::instance().setString(QStringLiteral("audioFallbackUrl"), QString());
        AudioPlayer::setAudioOutput(QStringLiteral("null"));
        testsupport::await(BookmarkManager::init());
        testsupport::await(RecentAyeManager::init());
        testsupport::await(settingRepository().loadSetting());
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("NoravelTest", 1, 0, "TestHooks", new TestHooks(engine));
        qmlRegisterSingletonInstance("NoravelTest", 1, 0, "FontCheck", &m_fontCheck);
    }
    void cleanupTestCase()
    {
        testsupport::await(bookmarkManager().closeBox());
        testsupport::await(recentAyeManager().closeBox());
    }
};

QUICK_TEST_MAIN_WITH_SETUP(views, Setup)
#include "main.moc"
