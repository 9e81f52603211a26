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
//   StartupGate            singleton: open; the splash hands over to the home screen only
//                          while it is open (closed until the audio engine's check passed).
// The asset bundle noravel_assets.rcc is mounted at ":/": beside the executable (the build
// tree, Windows) or in <prefix>/share/noravel (installed).
//
// The program has no command line beyond --help and --version, which are answered before
// anything of the GUI exists; anything else prints the usage and exits with 2.

#include "common/helper_methods.h"
#include "common/startup_failure.h"
#include "data/bookmark_manager.h"
#include "data/recent_aye_manager.h"
#include "data/repository/setting_repository.h"
#include "data/saved_aye_notices.h"
#include "platform/allocator.h"
#include "platform/app_support.h"
#include "platform/audio_engine.h"
#include "platform/http_client_factory.h"
#include "platform/window_frame.h"
#include "ui/app/startup_error_window.h"
#include "ui/app/startup_gate.h"
#include "utils/app_fonts.h"

#include <QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QResource>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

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
            while (::read(signalPipe[1], buffer, sizeof buffer) > 0) { }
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

// A step that failed, with what the error window says about it.
class StartupError : public std::runtime_error {
public:
    explicit StartupError(StartupFailure failure)
        : std::runtime_error(failure.detail.toStdString()), failure(std::move(failure))
    {
    }
    StartupFailure failure;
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

int failStartup(TerminationWatch &watch, const StartupFailure &failure)
{
    std::fprintf(stderr, "noravel: start-up failed: %s\n", qPrintable(oneLine(failure.detail)));
    std::fflush(stderr);
    if (watch.requested)
        return 1;
    QQmlEngine engine;
    std::unique_ptr<QObject> window = createStartupErrorWindow(engine, failure);
    if (!window)
        return 1;
    QObject::connect(&engine, &QQmlEngine::quit, qApp, [] { QCoreApplication::exit(1); });
    watch.exitCode = 1;
    watch.run();
    return 1;
}

StartupFailure plainFailure(const QString &what, const QString &detail, const QString &path = {},
                            const QString &reason = {})
{
    return StartupFailure{what, path, reason, false, detail};
}

// --help and --version; anything else is refused. Returns the exit code, or -1 to start.
int answerCommandLine(int argc, char *argv[])
{
    if (argc <= 1)
        return -1;
    const char usage[] =
        "Usage: noravel [--help | --version]\n"
        "A reader of the Quran with a Persian translation. It takes no arguments.\n"
        "\n"
        "  -h, --help     print this help and exit\n"
        "      --version  print the version and exit\n";
    const char *arg = argv[1];
    if (argc == 2 && (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(arg, "--version") == 0) {
        std::printf("Noravel %s\n", NORAVEL_VERSION);
        return 0;
    }
    std::fprintf(stderr, "noravel: unknown argument '%s'\n%s", arg, usage);
    return 2;
}

// The asset bundle beside the executable (build tree, Windows) or where the install rules
// put it relative to the executable. Mounts it and checks that the files start-up and the
// first screens need are in it; throws StartupError naming the file otherwise.
void mountAssetBundle()
{
    const QString name = QStringLiteral("noravel_assets.rcc");
    const QDir exeDir(QCoreApplication::applicationDirPath());
    const QString beside = exeDir.filePath(name);
    const QString installed =
        QDir::cleanPath(exeDir.filePath(QStringLiteral(NORAVEL_INSTALLED_DATA_DIR "/") + name));
    const QString bundle = QFileInfo::exists(beside) ? beside : installed;
    const QString reinstall = QStringLiteral(" برنامه را دوباره نصب کنید.");
    const QString what =
        QStringLiteral("پروندهٔ داده‌های برنامه خوانده نشد.");
    if (!QFileInfo::exists(bundle))
        throw StartupError(plainFailure(
            what, "the asset bundle is missing: " + installed + " (nor is it at " + beside + ")",
            bundle, startupfailure::reasonFor(ENOENT) + reinstall));
    if (!QResource::registerResource(bundle))
        throw StartupError(
            plainFailure(what, "the asset bundle is damaged or unreadable: " + bundle, bundle,
                         QStringLiteral("این پرونده خراب یا ناقص است.") + reinstall));
    // A copy of the database goes to the user's folder on the first run and is kept.
    const QString database = QStringLiteral(":/assets/database/quran.db");
    QFile db(database);
    if (!db.open(QIODevice::ReadOnly) || !db.read(16).startsWith("SQLite format 3"))
        throw StartupError(plainFailure(
            what, "the asset bundle " + bundle + " lacks a usable assets/database/quran.db", bundle,
            QStringLiteral(
                "پروندهٔ پایگاه دادهٔ قرآن (assets/database/quran.db) در آن نیست یا خراب است.")
                + reinstall));
    // The views name fonts by the product's families; they resolve to the bundled files.
    const QStringList missingFonts = appfonts::registerAppFonts();
    if (!missingFonts.isEmpty())
        throw StartupError(plainFailure(
            what, "fonts not found in the asset bundle " + bundle + ": " + missingFonts.join(", "),
            bundle,
            (missingFonts.size() == 1 ? QStringLiteral("قلم %1 در آن نیست.")
                                      : QStringLiteral("قلم‌های %1 در آن نیست."))
                    .arg(missingFonts.join(QStringLiteral("، ")))
                + reinstall));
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
    // Answered on the terminal before any GUI object exists: no window, no file.
    if (const int code = answerCommandLine(argc, argv); code >= 0)
        return code;

    allocator::tune();
    // 2, first part. The audio engine's check gets its helper process while this one still
    // has a single thread; it runs once the splash is on screen (below).
    audioengine::prepare();
    // 1. The GUI toolkit, the asset bundle and the platform services.
    QGuiApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(NORAVEL_APP_ID));
    registerService("app_support", [] {
        appsupport::initIdentity();
        if (appsupport::directory().isEmpty())
            throw std::runtime_error("the application-support folder cannot be determined");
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
        mountAssetBundle();

        // 2. The audio engine: this process is made ready for it; the check waits for the
        // splash's first frame (below).
        audioengine::useCNumericLocale();
        // 3. Every HTTP client comes from here on from this factory.
        httpclient::install(std::make_unique<MyHttpOverrides>());
        // 4. The window frame layer.
        runStep(WindowFrame::instance().ensureInitialized());
        // 5, 6. The saved-ayah stores, in the application-support folder; the second relies
        // on the first.
        try {
            appsupport::ensureDirectory();
        } catch (const std::exception &e) {
            StartupFailure failure = startupfailure::fromException(
                QStringLiteral("پوشهٔ داده‌های برنامه ساخته نشد."), e,
                appsupport::directory());
            if (appsupport::directory().isEmpty())
                failure.reason = QStringLiteral("جای آن در این رایانه معلوم نیست.");
            throw StartupError(failure);
        }
        const auto openStore = [](QCoro::Task<> init, const QString &what, const char *file) {
            try {
                runStep(std::move(init));
            } catch (const std::exception &e) {
                throw StartupError(startupfailure::fromException(
                    what, e, appsupport::filePath(QString::fromLatin1(file))));
            }
        };
        openStore(BookmarkManager::init(),
                  QStringLiteral("پروندهٔ نشانه‌ها باز نشد."),
                  "bookmarked_aye.vesk");
        stores.bookmarks = true;
        openStore(RecentAyeManager::init(),
                  QStringLiteral("پروندهٔ آیه‌های اخیر باز نشد."),
                  "recent_aye.vesk");
        stores.recents = true;
    } catch (const StartupError &e) {
        closeStores(stores);
        return failStartup(watch, e.failure);
    } catch (const std::exception &e) {
        closeStores(stores);
        return failStartup(watch, plainFailure(QStringLiteral("پنجرهٔ برنامه آماده نشد."),
                                               QString::fromUtf8(e.what()), {},
                                               QString::fromUtf8(e.what())));
    }

    // A session that ended during start-up: nothing is shown.
    if (watch.requested) {
        closeStores(stores);
        return 0;
    }

    // 7. Settings load in the background of the first frames; the splash does not need them.
    settingRepository().loadSetting();

    // 8. The application root. The splash holds the home screen back until the engine passed.
    StartupGate::instance().setOpen(false);
    auto engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImportPath(QStringLiteral("qrc:/"));
    engine->load(rootUrl);
    QQuickWindow *root = engine->rootObjects().isEmpty()
                             ? nullptr
                             : qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
    if (!root) {
        engine.reset();
        closeStores(stores);
        return failStartup(
            watch, plainFailure(QStringLiteral("صفحهٔ برنامه ساخته نشد."),
                                QStringLiteral("the application root could not be created")));
    }
    WindowFrame::instance().attach(root);
    root->setVisible(true);
    // The splash's pictures and items are freed with it, their textures at the next frame:
    // what start-up used alone goes back to the system then.
    if (QObject *splash = root->findChild<QObject *>(QStringLiteral("splashScreen")))
        QObject::connect(splash, &QObject::destroyed, root, [root] {
            QObject::connect(
                root, &QQuickWindow::frameSwapped, root, [] { allocator::releaseFree(); },
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        });
    // A box that its opening had to repair is told in the window, not only on the console.
    if (const QString notice = savedaye::repairNotice(); !notice.isEmpty())
        QObject::connect(
            root, &QQuickWindow::frameSwapped, root, [notice] { showSnackBar(notice); },
            Qt::SingleShotConnection);

    // 2, continued. Loading libmpv takes long and would compete with the first frame, so the
    // engine is tried (in the helper process) once the splash is on screen, or after a second
    // should no frame come. A failure ends the main loop and shows the error window; success
    // lets the splash hand over to the home screen.
    std::optional<audioengine::CheckResult> engineFailure;
    QFutureWatcher<audioengine::CheckResult> engineWatch;
    QObject::connect(&engineWatch, &QFutureWatcher<audioengine::CheckResult>::finished, [&] {
        if (engineWatch.result().works()) {
            StartupGate::instance().setOpen(true);
        } else {
            engineFailure = engineWatch.result();
            QCoreApplication::exit(1);
        }
    });
    bool engineCheckStarted = false;
    const auto startEngineCheck = [&] {
        if (std::exchange(engineCheckStarted, true))
            return;
        engineWatch.setFuture(audioengine::start());
    };
    QObject::connect(root, &QQuickWindow::frameSwapped, &engineWatch, startEngineCheck,
                     Qt::QueuedConnection);
    QTimer::singleShot(1000, &engineWatch, startEngineCheck);

    const int code = watch.run();

    // The root is torn down: its windows go first, then both stores close.
    WindowFrame::instance().attach(nullptr);
    engine.reset();
    closeStores(stores);
    if (engineFailure)
        return failStartup(watch, startupfailure::fromAudioEngine(*engineFailure));
    return code;
}
