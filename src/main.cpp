// Start-up and the application root's life.
//
// The root is the QML file src/ui/app/Main.qml (the views' file), loaded from the module
// Noravel as qrc:/Noravel/Main.qml. It is created only after every start-up step has
// succeeded, so it may show itself (visible: true); main then attaches it to the window
// frame layer. This file and src/ui/app/root_bindings.h are the root's C++ side. QML sees,
// besides the views' own types:
//   SettingChangeNotifier  singleton: hasValue, qari, arabicFont, persianFont, fontSize,
//                          darkMode, playingSoundMode (defaults while hasValue is false);
//                          signal changed() when a load publishes a new record.
//   WindowFrame            singleton: ready, fullScreen, closable; setTitleBarStyle(
//                          WindowFrame.Hidden | WindowFrame.Normal, windowButtons),
//                          setSize(w, h), setMinimumSize(w, h), setResizable(b),
//                          setMaximizable(b), setClosable(b), setMinimizable(b), center(),
//                          setFullScreen(b). Screens wait for ready before asking.
// The asset bundle bin/noravel_assets.rcc (beside the executable) is mounted at ":/".

#include "data/bookmark_manager.h"
#include "data/recent_aye_manager.h"
#include "data/repository/setting_repository.h"
#include "platform/allocator.h"
#include "platform/app_support.h"
#include "platform/audio_engine.h"
#include "platform/http_client_factory.h"
#include "platform/window_frame.h"
#include "utils/app_fonts.h"

#include <QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QResource>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

// The views' module is linked in statically.
Q_IMPORT_QML_PLUGIN(NoravelPlugin)

namespace {

const QUrl rootUrl(QStringLiteral("qrc:/Noravel/Main.qml"));

// SIGTERM and SIGINT (a session ending, Ctrl+C) end the program the same way as closing
// its window. The handler only writes a byte; the event loop does the rest.
int signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

class TerminationWatch {
public:
    // exitCode is what the event loop returns when a signal ends it.
    int exitCode = 0;
    bool requested = false;
    bool loopRunning = false;

    bool install()
    {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
            return false;
        ::fcntl(signalPipe[0], F_SETFL, ::fcntl(signalPipe[0], F_GETFL) | O_NONBLOCK);
        ::fcntl(signalPipe[1], F_SETFL, ::fcntl(signalPipe[1], F_GETFL) | O_NONBLOCK);
        m_notifier = std::make_unique<QSocketNotifier>(signalPipe[1], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
            char buffer[16];
            while (::read(signalPipe[1], buffer, sizeof buffer) > 0) {
            }
            requested = true;
            // During start-up's own waits the request is honoured once they are over.
            if (loopRunning)
                QCoreApplication::exit(exitCode);
        });
        struct sigaction action = {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        return ::sigaction(SIGTERM, &action, nullptr) == 0
               && ::sigaction(SIGINT, &action, nullptr) == 0;
    }

    int run()
    {
        loopRunning = true;
        const int code = requested ? exitCode : QGuiApplication::exec();
        loopRunning = false;
        return code;
    }

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

class StartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A platform service whose set-up throws is skipped with one console line; start-up goes on.
template <class Step>
void registerService(const char *name, Step step)
{
    try {
        step();
    } catch (const std::exception &e) {
        std::fprintf(stderr,
                     "%s threw an error: %s. The application may not work as expected until "
                     "this service is removed from the build.\n",
                     name, e.what());
    }
}

QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

// The small window that says start-up failed; the program ends when it is closed.
const char errorWindowQml[] = R"(
import QtQuick
import QtQuick.Window

Window {
    title: "Noravel — خطا"
    width: 420
    height: 180
    minimumWidth: width; maximumWidth: width
    minimumHeight: height; maximumHeight: height
    visible: true
    color: "#F2ECE0"

    Column {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 20

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.WordWrap
            color: "#4C4E30"
            font.pixelSize: 15
            text: "برنامه نتوانست آغاز شود. اگر نسخهٔ دیگری از برنامه باز است، آن را ببندید و دوباره امتحان کنید."
        }

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 110; height: 36; radius: 8
            color: closeArea.pressed ? "#868856" : "#50582C"
            Text {
                anchors.centerIn: parent
                color: "white"
                font.pixelSize: 15
                text: "بستن"
            }
            MouseArea { id: closeArea; anchors.fill: parent; onClicked: Qt.quit() }
        }
    }
}
)";

int failStartup(TerminationWatch &watch, const QString &reason)
{
    std::fprintf(stderr, "noravel: start-up failed: %s\n", qPrintable(oneLine(reason)));
    std::fflush(stderr);
    if (watch.requested)
        return 1;
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(QByteArray(errorWindowQml), QUrl());
    std::unique_ptr<QObject> window(component.create());
    if (!window)
        return 1;
    QObject::connect(&engine, &QQmlEngine::quit, qApp, [] { QCoreApplication::exit(1); });
    watch.exitCode = 1;
    watch.run();
    return 1;
}

// Runs a start-up step to its end in a nested event loop. (QCoro::waitFor never returns when
// the task throws, and loses the error.)
void runStep(QCoro::Task<> task)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    auto waiter = [&](QCoro::Task<> step) -> QCoro::Task<> {
        try {
            co_await std::move(step);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    QCoro::Task<> running = waiter(std::move(task));
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}

struct OpenedStores {
    bool bookmarks = false;
    bool recents = false;
};

// The stores that start-up opened close, each only if still open; their lock files go
// with them.
void closeStores(const OpenedStores &opened)
{
    auto closeOne = [](auto manager) {
        try {
            runStep(manager().closeBox());
        } catch (const std::exception &e) {
            std::fprintf(stderr, "noravel: closing a store failed: %s\n", e.what());
        }
    };
    if (opened.bookmarks)
        closeOne([]() -> BookmarkManager & { return bookmarkManager(); });
    if (opened.recents)
        closeOne([]() -> RecentAyeManager & { return recentAyeManager(); });
}

} // namespace

int main(int argc, char *argv[])
{
    allocator::tune();
    // 1. The GUI toolkit, the asset bundle and the platform services.
    QGuiApplication app(argc, argv);
    registerService("app_support", [] {
        appsupport::initIdentity();
        if (appsupport::directory().isEmpty())
            throw StartupError("the application-support folder cannot be determined");
    });
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // The application declares only this locale: controls in a row go left to right, while
    // each Persian or Arabic text runs right to left on its own.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    TerminationWatch watch;
    if (!watch.install())
        std::fprintf(stderr, "noravel: cannot watch for termination signals\n");

    OpenedStores stores;
    try {
        const QString bundle =
            QDir(QCoreApplication::applicationDirPath()).filePath("noravel_assets.rcc");
        if (!QResource::registerResource(bundle))
            throw StartupError("cannot load the asset bundle " + bundle.toStdString());
        // The views name fonts by the product's families; they resolve to the bundled files.
        const QStringList missingFonts = appfonts::registerAppFonts();
        if (!missingFonts.isEmpty())
            std::fprintf(stderr, "noravel: fonts not found in the asset bundle: %s\n",
                         qPrintable(missingFonts.join(QStringLiteral(", "))));

        // 2. The audio engine.
        audioengine::initialize();
        // 3. Every HTTP client comes from here on from this factory.
        httpclient::install(std::make_unique<MyHttpOverrides>());
        // 4. The window frame layer.
        runStep(WindowFrame::instance().ensureInitialized());
        // 5, 6. The saved-ayah stores; the second relies on the first.
        runStep(BookmarkManager::init());
        stores.bookmarks = true;
        runStep(RecentAyeManager::init());
        stores.recents = true;
    } catch (const std::exception &e) {
        closeStores(stores);
        return failStartup(watch, QString::fromUtf8(e.what()));
    }

    // A session that ended during start-up: nothing is shown.
    if (watch.requested) {
        closeStores(stores);
        return 0;
    }

    // 7. Settings load in the background of the first frames; the splash does not need them.
    settingRepository().loadSetting();

    // 8. The application root.
    auto engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImportPath(QStringLiteral("qrc:/"));
    engine->load(rootUrl);
    QQuickWindow *root = engine->rootObjects().isEmpty()
                             ? nullptr
                             : qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
    if (!root) {
        engine.reset();
        closeStores(stores);
        return failStartup(watch, QStringLiteral("the application root could not be created"));
    }
    WindowFrame::instance().attach(root);
    root->setVisible(true);

    const int code = watch.run();

    // The root is torn down: its windows go first, then both stores close.
    WindowFrame::instance().attach(nullptr);
    engine.reset();
    closeStores(stores);
    return code;
}
