// One measured session of a screen, ours or the floor's, in a fresh process; bench/screens.sh
// runs the sessions in alternation under Xvfb and takes the medians. Prints
//   RESULT <name> <value>
// lines (and GEOMETRY x y w h: where our list sits, for the floor to put its own there; PAGE
// x y w h: where the reader's page sits, for the page side's).
//
// Sessions (--scenario):
//   open      our surah list is up; a click on surah 2 (the floor: a click on its button,
//             which reads the same ayahs with SQLite and shows them in a FloorList; the
//             page side: the same inside a FloorPage, what the reader draws around its list):
//             first_frame_ms, the click's release to the first frame showing ayah rows;
//             rss_increase_mib, resident memory once settled minus before the click;
//             with --fling, fling_* from flinging the list from top to bottom.
//   open-at   the same, opened at ayah --aye (ours through a ReaderOpener, as a screen that
//             lists ayahs opens it; the floor: positionViewAtIndex); the frame must show
//             that ayah's row.
//   filter    a letter typed into the surah list's filter: filter_frames, frames drawn from
//             the moment the 500 ms debounce fires to the first that shows the new list, and
//             filter_ms, the time between those two.
#include "bench_support.h"
#include "frame_watch.h"

#include "data/bookmark_manager.h"
#include "data/recent_aye_manager.h"
#include "data/repository/setting_repository.h"
#include "platform/allocator.h"
#include "platform/app_support.h"
#include "ui/soureh_list/soureh_list_controller.h"
#include "utils/app_fonts.h"
#include "utils/font_family.h"

#include <QCommandLineParser>
#include <QCoroTask>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <optional>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

Q_IMPORT_QML_PLUGIN(NoravelPlugin)
// The bench's own module lives in this executable; nothing else registers its C++ types.
void qml_register_types_NoravelBench();

namespace {

using Clock = FrameWatch::Clock;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void result(const char *name, double value)
{
    std::printf("RESULT %s %.4f\n", name, value);
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "screens: %s\n", qPrintable(why));
    std::exit(1);
}

void runTask(QCoro::Task<> task)
{
    bool done = false;
    std::exception_ptr error;
    auto wrapper = [&]() -> QCoro::Task<> {
        try {
            co_await task;
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    auto running = wrapper();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (error)
        std::rethrow_exception(error);
}

struct Options {
    QString side;
    QString scenario;
    int aye = 0;
    bool fling = false;
    QRectF listRect;
    QRectF pageRect;
    QString shot;
};

const Options *currentOptions = nullptr;

// With SCREENS_TRACE set: each frame's time and process CPU time since `start`, on stderr.
void trace(FrameWatch &watch, Clock::time_point start, std::function<QQuickItem *()> list)
{
    if (!qEnvironmentVariableIsSet("SCREENS_TRACE"))
        return;
    const double cpu0 = screens::processCpuMs();
    QObject::connect(&watch, &FrameWatch::swapped, [start, cpu0, list] {
        QQuickItem *l = list();
        std::fprintf(stderr, "frame %.1f ms cpu %.1f rows %d shown %d\n",
                     msBetween(start, Clock::now()), screens::processCpuMs() - cpu0,
                     l ? l->property("count").toInt() : -1, screens::listShowsRows(l));
    });
}

// With SCREENS_PERF_CTL naming the control fifo of `perf record --control=fifo:...
// --delay=-1`: profiles only from a click to the frame measured. perf acts on the fifo in its
// own time, so the first milliseconds after the click went unsampled: with SCREENS_PERF_ACK
// naming the acknowledgement fifo (`--control=fifo:CTL,ACK`), the click waits for perf.
// Under callgrind (--collect-atstart=no), the same span is the one collected.
void profile(bool on)
{
#if __has_include(<valgrind/callgrind.h>)
    static bool collecting = false;
    if (RUNNING_ON_VALGRIND && on != collecting) {
        CALLGRIND_TOGGLE_COLLECT;
        collecting = on;
    }
#endif
    static const QByteArray path = qgetenv("SCREENS_PERF_CTL");
    static const QByteArray ackPath = qgetenv("SCREENS_PERF_ACK");
    if (path.isEmpty())
        return;
    QFile fifo(QString::fromLocal8Bit(path));
    if (!fifo.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    fifo.write(on ? "enable\n" : "disable\n");
    if (ackPath.isEmpty())
        return;
    QFile ack(QString::fromLocal8Bit(ackPath));
    if (ack.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        ack.readLine();
}

// A press and release at the item's centre; returns the moment of the release (a click
// acts on release).
Clock::time_point click(QQuickWindow *window, QQuickItem *item)
{
    const QPoint point = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseMove(window, point);
    QTest::mousePress(window, Qt::LeftButton, {}, point);
    profile(true);
    if (qEnvironmentVariableIsSet("SCREENS_TRACE"))
        std::fprintf(stderr, "release\n");
    const auto released = Clock::now();
    const double cpu0 = screens::processCpuMs();
    QTest::mouseRelease(window, Qt::LeftButton, {}, point);
    if (qEnvironmentVariableIsSet("SCREENS_TRACE"))
        std::fprintf(stderr, "release handled in %.1f ms cpu %.1f\n",
                     msBetween(released, Clock::now()), screens::processCpuMs() - cpu0);
    return released;
}

void typeText(QQuickWindow *window, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key(c.toUpper().unicode()), Qt::NoModifier,
                        QString(c));
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key(c.toUpper().unicode()), Qt::NoModifier,
                          QString(c));
        QCoreApplication::sendEvent(window, &release);
    }
}

// The scene's window, loaded but not shown yet (so that a watch sees its first frame).
QQuickWindow *loadWindow(QQmlApplicationEngine &engine, const QString &url,
                         const QVariantMap &properties = {})
{
    engine.setInitialProperties(properties);
    engine.load(QUrl(url));
    if (engine.rootObjects().isEmpty())
        fail("cannot load " + url);
    return qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
}

// Shows the window and waits for its first frame satisfying `shows`, then for stillness.
void showWindow(QQuickWindow *window, FrameWatch &watch, std::function<bool()> shows)
{
    watch.arm(std::move(shows));
    window->show();
    window->requestActivate();
    if (!screens::waitFor([&watch] { return watch.hit(); }, 30000))
        fail("the window never showed what it should");
    screens::waitQuiet(watch, 300, 3000);
}

// Flings the list from where it is to its end, again and again at the same velocity, and
// prints the frame figures. The reader's flick limits are the floor's too.
void fling(FrameWatch &watch, QQuickItem *list)
{
    const qreal velocity = 6000;
    const auto flick = [list, velocity] {
        QMetaObject::invokeMethod(list, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -velocity));
    };
    const auto toEnd = [list] {
        return list->property("originY").toReal() + list->property("contentHeight").toReal()
               + list->property("bottomMargin").toReal() - list->height()
               - list->property("contentY").toReal();
    };
    // Flickable times a flick in whole milliseconds and drops the rest: a flick that would stop
    // in less than a millisecond (under velocity / 2000 px) runs none, cancelling the one under
    // way, and a short one can stop a pixel or so short of the end, atYEnd false. So within
    // velocity / 2000 px the list is at its end, and is not flicked again there: that flick
    // would leave it `moving` for good.
    const auto atEnd = [list, toEnd, velocity] {
        return list->property("atYEnd").toBool() || toEnd() <= velocity / 2000;
    };
    // A user flings again before the list has slowed down much.
    QTimer again;
    again.setTimerType(Qt::PreciseTimer);
    again.setInterval(300);
    QObject::connect(&again, &QTimer::timeout, list, [flick, atEnd] {
        if (!atEnd())
            flick();
    });
    const auto start = Clock::now();
    watch.startSampling();
    flick();
    again.start();
    const bool ended = screens::waitFor(
        [list, atEnd] { return atEnd() && !list->property("moving").toBool(); }, 120000);
    again.stop();
    watch.stopSampling();
    if (!ended)
        fail(QStringLiteral("the fling did not reach the end (%1 px to go, %2)")
                 .arg(toEnd())
                 .arg(list->property("moving").toBool() ? "moving" : "still"));
    // The first sample spans the wait for the first frame after the flick started.
    std::vector<double> intervals(watch.intervals().begin() + 1, watch.intervals().end());
    std::vector<double> cpu(watch.cpu().begin() + 1, watch.cpu().end());
    result("fling_p95_cpu_ms", screens::percentile(cpu, 95));
    result("fling_p95_interval_ms", screens::percentile(intervals, 95));
    result("fling_frames", double(intervals.size()));
    result("fling_s", msBetween(start, Clock::now()) / 1000);
}

// After a screen's first frame: what it costs to keep it once everything has settled.
void settleAndMeasureMemory(FrameWatch &watch, QQuickItem *stack, double rssBefore)
{
    if (!screens::waitFor([stack] { return !stack->property("busy").toBool(); }, 10000))
        fail("the navigator stays busy");
    screens::waitQuiet(watch, 300, 3000);
    screens::wait(500);
    result("rss_increase_mib", screens::currentRssMiB() - rssBefore);
    // To look at what was measured.
    if (!currentOptions->shot.isEmpty())
        stack->window()->grabWindow().save(currentOptions->shot);
}

void printGeometry(const char *what, QQuickItem *item)
{
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    std::printf("%s %.2f %.2f %.2f %.2f\n", what, r.x(), r.y(), r.width(), r.height());
    std::fflush(stdout);
}

// Ours: the program's window at the surah list, everything still.
struct Ours {
    QQuickWindow *window = nullptr;
    std::optional<FrameWatch> watch;
    QQuickItem *root() const { return window->contentItem(); }
    QQuickItem *item(const QString &name) const { return screens::findItem(root(), name); }
};

void startOurs(QQmlApplicationEngine &engine, Ours &ours)
{
    ours.window = loadWindow(engine, QStringLiteral("qrc:/NoravelBench/OursScene.qml"));
    ours.watch.emplace(ours.window);
    showWindow(ours.window, *ours.watch,
               [&ours] { return screens::listShowsRows(ours.item("sourehList")); });
}

int runOurs(QQmlApplicationEngine &engine, const Options &options)
{
    Ours ours;
    startOurs(engine, ours);
    QQuickItem *navigator = ours.item("contentNavigator");
    QQuickItem *sourehList = ours.item("sourehList");

    if (options.scenario == "open" || options.scenario == "open-at") {
        const int row = options.scenario == "open-at" ? options.aye - 1 : -1;
        const double rssBefore = screens::currentRssMiB();
        ours.watch->arm([&ours, row] { return screens::listShowsRows(ours.item("ayeList"), row); });
        Clock::time_point start;
        if (options.scenario == "open") {
            QQuickItem *surah2 = nullptr;
            QMetaObject::invokeMethod(sourehList, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, surah2),
                                      Q_ARG(int, 1));
            if (!surah2)
                fail("no row for surah 2");
            start = click(ours.window, surah2);
        } else {
            auto *controller = ours.item("sourehListScreen")->findChild<SourehListController *>();
            QObject *scene = ours.window;
            scene->setProperty("readerView", QVariant::fromValue(navigator));
            scene->setProperty("target",
                               QVariant::fromValue(SourehRef(controller->model()->list().at(1))));
            profile(true);
            start = Clock::now();
            QMetaObject::invokeMethod(scene, "openTarget", Q_ARG(int, options.aye));
        }
        trace(*ours.watch, start, [&ours] { return ours.item("ayeList"); });
        if (!screens::waitFor([&ours] { return ours.watch->hit(); }, 30000))
            fail("the reader never showed its ayahs");
        profile(false);
        result("first_frame_ms", msBetween(start, ours.watch->hitTime()));
        QQuickItem *list = ours.item("ayeList");
        settleAndMeasureMemory(*ours.watch, navigator, rssBefore);
        // Once the page has slid into place.
        printGeometry("GEOMETRY", list);
        printGeometry("PAGE", ours.item("sourehTextScreen"));
        if (options.fling)
            fling(*ours.watch, list);
        return 0;
    }

    if (options.scenario == "filter") {
        QQuickItem *field = ours.item("sourehFilter");
        if (!field || !field->hasActiveFocus())
            fail("the filter field does not have the keyboard focus");
        auto *screen = ours.item("sourehListScreen");
        auto *controller = screen->findChild<SourehListController *>();
        // The debounce timer is the controller's own member: its timer event is the moment
        // the debounce fires.
        struct Fired : QObject {
            const char *begin;
            const char *end;
            std::optional<Clock::time_point> at;
            int frame = 0;
            FrameWatch *watch = nullptr;
            bool eventFilter(QObject *object, QEvent *event) override
            {
                const auto *address = reinterpret_cast<const char *>(object);
                if (!at && event->type() == QEvent::Timer && qobject_cast<QTimer *>(object)
                    && address >= begin && address < end) {
                    at = Clock::now();
                    frame = watch->frames();
                }
                return false;
            }
        } fired;
        fired.begin = reinterpret_cast<const char *>(controller);
        fired.end = fired.begin + sizeof(SourehListController);
        fired.watch = &*ours.watch;
        bool changed = false;
        QObject::connect(controller->model(), &QAbstractItemModel::modelReset,
                         [&] { changed = fired.at.has_value(); });
        qApp->installEventFilter(&fired);
        ours.watch->arm([&] {
            return changed && screens::listShowsRows(sourehList)
                   && sourehList->property("count").toInt() == controller->model()->count();
        });
        typeText(ours.window, QStringLiteral("ص"));
        if (!screens::waitFor([&ours] { return ours.watch->hit(); }, 10000))
            fail("the filtered list never showed");
        qApp->removeEventFilter(&fired);
        result("filter_frames", ours.watch->hitFrame() - fired.frame);
        result("filter_ms", msBetween(*fired.at, ours.watch->hitTime()));
        result("filter_rows", controller->model()->count());
        return 0;
    }

    fail("unknown scenario " + options.scenario);
}

int runFloor(QQmlApplicationEngine &engine, const Options &options)
{
    const SettingChangeNotifier &settings = settingChangeNotifier();

    if (options.scenario == "filter") {
        QQuickWindow *window =
            loadWindow(engine, QStringLiteral("qrc:/NoravelBench/FloorFilterScene.qml"),
                       {{"family", getArabicFontFamily(QStringLiteral("nabi"))}});
        FrameWatch watch(window);
        QQuickItem *list = screens::findItem(window->contentItem(), "floorList");
        showWindow(window, watch, [list] { return screens::listShowsRows(list); });
        QQuickItem *field = screens::findItem(window->contentItem(), "floorFilter");
        if (!field || !field->hasActiveFocus())
            fail("the floor field does not have the keyboard focus");
        auto *model = list->property("model").value<QAbstractItemModel *>();
        std::optional<Clock::time_point> firedAt;
        int firedFrame = 0;
        bool changed = false;
        QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, [&] {
            firedAt = Clock::now();
            firedFrame = watch.frames();
        });
        QObject::connect(model, &QAbstractItemModel::modelReset, [&] { changed = true; });
        watch.arm([&] {
            return changed && screens::listShowsRows(list)
                   && list->property("count").toInt() == model->rowCount();
        });
        typeText(window, QStringLiteral("ص"));
        if (!screens::waitFor([&watch] { return watch.hit(); }, 10000))
            fail("the floor's filtered list never showed");
        result("filter_frames", watch.hitFrame() - firedFrame);
        result("filter_ms", msBetween(*firedAt, watch.hitTime()));
        result("filter_rows", model->rowCount());
        return 0;
    }

    const bool openAt = options.scenario == "open-at";
    if (options.scenario != "open" && !openAt)
        fail("unknown scenario " + options.scenario);
    QVariantMap properties{
        {"arabicFamily", getArabicFontFamily(settings.arabicFont())},
        {"persianFamily", getPersianFontFamily(settings.persianFont())},
        {"fontSize", settings.fontSize()},
        {"chapter", 2},
        {"openAt", openAt ? options.aye - 1 : -1},
    };
    if (options.listRect.isValid())
        properties.insert("listRect", options.listRect);
    if (options.side == "page") {
        if (!options.pageRect.isValid())
            fail("the page side needs --page-rect");
        properties.insert("page", true);
        properties.insert("pageRect", options.pageRect);
    }
    QQuickWindow *window =
        loadWindow(engine, QStringLiteral("qrc:/NoravelBench/FloorScene.qml"), properties);
    FrameWatch watch(window);
    QQuickItem *button = screens::findItem(window->contentItem(), "floorButton");
    showWindow(window, watch, [button] { return button->isVisible(); });
    const double rssBefore = screens::currentRssMiB();
    const int row = openAt ? options.aye - 1 : -1;
    watch.arm([window, row] {
        return screens::listShowsRows(screens::findItem(window->contentItem(), "floorList"), row);
    });
    const auto start = click(window, button);
    trace(watch, start, [window] { return screens::findItem(window->contentItem(), "floorList"); });
    if (!screens::waitFor([&watch] { return watch.hit(); }, 30000))
        fail("the floor list never showed");
    profile(false);
    result("first_frame_ms", msBetween(start, watch.hitTime()));
    settleAndMeasureMemory(watch, window->contentItem(), rssBefore);
    if (options.fling)
        fling(watch, screens::findItem(window->contentItem(), "floorList"));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    allocator::tune(); // as the program does at start-up
    QGuiApplication app(argc, argv);
    if (qgetenv("QSG_RENDER_LOOP") != "basic")
        fail("run with QSG_RENDER_LOOP=basic: frame marks are taken on the GUI thread");

    QCommandLineParser parser;
    parser.addOptions({
        {"side", "ours, floor (the list alone) or page (the list in the reader's page)", "side"},
        {"scenario", "open, open-at or filter", "scenario"},
        {"aye", "ayah to open at (open-at)", "number", "255"},
        {"fling", "fling the opened list to its end"},
        {"list-rect", "where the floor's list goes: x,y,w,h", "rect"},
        {"page-rect", "where the page side's page goes: x,y,w,h", "rect"},
        {"shot", "save the settled window to this picture", "file"},
    });
    parser.process(app);
    Options options;
    options.side = parser.value("side");
    options.scenario = parser.value("scenario");
    options.aye = parser.value("aye").toInt();
    options.fling = parser.isSet("fling");
    options.shot = parser.value("shot");
    currentOptions = &options;
    const auto rect = [&parser](const QString &name) {
        const QStringList r = parser.value(name).split(',');
        return r.size() == 4
                   ? QRectF(r[0].toDouble(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble())
                   : QRectF();
    };
    options.listRect = rect("list-rect");
    options.pageRect = rect("page-rect");

    // Both sides: the asset bundle, the fonts, a fresh application-support folder and the
    // settings, which name the fonts and the text size.
    bench::registerAssets();
    const QStringList missing = appfonts::registerAppFonts();
    if (!missing.isEmpty())
        fail("fonts not loaded: " + missing.join(", "));
    QTemporaryDir support;
    appsupport::overrideDirectory(support.path());
    runTask(settingRepository().loadSetting());
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    qml_register_types_NoravelBench();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    int code = 0;
    {
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        if (options.side == "ours") {
            runTask(BookmarkManager::init());
            runTask(RecentAyeManager::init());
            code = runOurs(engine, options);
        } else if (options.side == "floor" || options.side == "page") {
            code = runFloor(engine, options);
        } else {
            fail("--side ours, floor or page");
        }
    }
    if (options.side == "ours") {
        runTask(bookmarkManager().closeBox());
        runTask(recentAyeManager().closeBox());
    }
    return code;
}
