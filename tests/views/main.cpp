#include "support/test_support.h"
#include "utils/app_fonts.h"

#include <QQmlEngine>
#include <QtQuickTest>

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable()
    {
        testsupport::registerAssets();
        const QStringList missing = appfonts::registerAppFonts();
        if (!missing.isEmpty())
            qFatal("fonts not loaded: %s", qPrintable(missing.join(", ")));
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/noravel_test"));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(views, Setup)
#include "main.moc"
