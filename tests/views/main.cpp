#include "data/bookmark_manager.h"
#include "data/recent_aye_manager.h"
#include "data/repository/setting_repository.h"
#include "support/test_support.h"
#include "test_hooks.h"
#include "utils/app_fonts.h"

#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(NoravelPlugin)

// The views over the real stores: a temporary application-support folder with both boxes
// open and the settings loaded, as after start-up.
class Setup : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TempAppSupport> m_support;

public Q_SLOTS:
    void applicationAvailable()
    {
        testsupport::registerAssets();
        const QStringList missing = appfonts::registerAppFonts();
        if (!missing.isEmpty())
            qFatal("fonts not loaded: %s", qPrintable(missing.join(", ")));
        m_support = std::make_unique<testsupport::TempAppSupport>();
        testsupport::await(BookmarkManager::init());
        testsupport::await(RecentAyeManager::init());
        testsupport::await(settingRepository().loadSetting());
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("NoravelTest", 1, 0, "TestHooks", new TestHooks(engine));
    }
    void cleanupTestCase()
    {
        testsupport::await(bookmarkManager().closeBox());
        testsupport::await(recentAyeManager().closeBox());
    }
};

QUICK_TEST_MAIN_WITH_SETUP(views, Setup)
#include "main.moc"
