// First frames of the search, bookmarks and recents screens, and the search from Enter to
// its results on screen, each against a floor made here: a bare sqlite3_step loop (with the
// same folding and matching where there is a search) feeding a plain ListView of the same texts,
// timed to its first frame in the same window. Prints FIGURE lines; the renderer in use is
// named in each figure.
#include "bench_support.h"

#include "data/bookmark_manager.h"
#include "data/model/soureh_item_adapter.h"
#include "data/recent_aye_manager.h"
#include "data/repository/quran_repository.h"
#include "data/repository/setting_repository.h"
#include "platform/allocator.h"
#include "platform/app_support.h"
#include "utils/app_fonts.h"
#include "utils/aye_text.h"
#include "utils/highlight.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <functional>
#include <optional>

Q_IMPORT_QML_PLUGIN(NoravelPlugin)

namespace {

// Every wait is bounded: a run that would wait for ever (a screen left loading or in its error
// state, a frame never drawn) stops and says what it waited for.
constexpr int waitLimitMs = 120000;

void runLoop(QEventLoop &loop, const char *what)
{
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [what] {
        qFatal("finding_screens: %s: not within %d s", what, waitLimitMs / 1000);
    });
    limit.start(waitLimitMs);
    loop.exec();
}

void waitUntil(const std::function<bool()> &done, const char *what)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    if (!done())
        runLoop(loop, what);
}

template <class T>
T await(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> value;
    auto run = [&]() -> QCoro::Task<> {
        value.emplace(co_await task);
        loop.quit();
    };
    auto running = run();
    if (!value)
        runLoop(loop, "a task");
    return std::move(*value);
}
void await(QCoro::Task<> task)
{
    QEventLoop loop;
    bool done = false;
    auto run = [&]() -> QCoro::Task<> {
        co_await task;
        done = true;
        loop.quit();
    };
    auto running = run();
    if (!done)
        runLoop(loop, "a task");
}

// The floor's rows: three texts each, as the screens show them.
class FloorModel : public QAbstractListModel {
public:
    struct Row {
        QString heading, arabic, translation;
    };
    void setRows(std::vector<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    int rowCount(const QModelIndex & = {}) const override { return int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const Row &row = m_rows[std::size_t(index.row())];
        return role == Qt::UserRole       ? row.heading
               : role == Qt::UserRole + 1 ? row.arabic
                                          : row.translation;
    }
    QHash<int, QByteArray> roleNames() const override
    {
        return {{Qt::UserRole, "heading"},
                {Qt::UserRole + 1, "arabic"},
                {Qt::UserRole + 2, "translation"}};
    }

private:
    std::vector<Row> m_rows;
};

const char *floorQml = R"(
import QtQuick
ListView {
    anchors.fill: parent
    clip: true
    reuseItems: true
    delegate: Column {
        required property string heading
        required property string arabic
        required property string translation
        width: ListView.view.width
        padding: 16
        spacing: 8
        Text { width: parent.width - 32; text: heading; font.pixelSize: 16; horizontalAlignment: Text.AlignRight }
        Text { width: parent.width - 32; text: arabic; font.family: "Nabi"; font.pixelSize: 24; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignHCenter }
        Text { width: parent.width - 32; text: translation; font.family: "IranSansMobile"; font.pixelSize: 20; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignHCenter }
    }
}
)";

class Bench {
public:
    Bench()
    {
        m_window.resize(980, 665); // the home screen's content area
        m_window.show();
        QEventLoop loop;
        QObject::connect(&m_window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        runLoop(loop, "the window's first frame");
        m_engine.addImportPath(QStringLiteral("qrc:/"));
        m_db = nullptr;
        sqlite3_open_v2(appsupport::filePath(QStringLiteral("quran.db")).toUtf8().constData(),
                        &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(m_db, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
    }
    ~Bench() { sqlite3_close(m_db); }

    // Milliseconds from start() to the first frame swapped once ready() holds.
    double untilFrame(const std::function<void()> &start, const std::function<bool()> &ready)
    {
        QEventLoop loop;
        double ms = -1;
        QElapsedTimer timer;
        const auto check = [&] {
            if (ms < 0 && ready()) {
                ms = double(timer.nsecsElapsed()) / 1e6;
                loop.quit();
            }
        };
        // Only a frame drawn after ready() counts: checked when a frame has been swapped, and
        // a new frame asked for until then.
        bool readySeen = false;
        const auto frame = QObject::connect(&m_window, &QQuickWindow::frameSwapped, &loop, [&] {
            if (readySeen)
                check();
        });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!readySeen && ready()) {
                readySeen = true;
                m_window.update();
            }
        });
        poll.start(0);
        timer.start();
        start();
        if (ready()) {
            readySeen = true;
            m_window.update();
        }
        runLoop(loop, "a frame of the list");
        QObject::disconnect(frame);
        return ms;
    }

    QQuickItem *create(const QByteArray &qml, QObject *context = nullptr)
    {
        QQmlComponent component(&m_engine);
        component.setData(qml, QUrl());
        QObject *object = component.create();
        if (!object)
            qFatal("%s", qPrintable(component.errorString()));
        auto *item = qobject_cast<QQuickItem *>(object);
        item->setParentItem(m_window.contentItem());
        item->setSize(m_window.contentItem()->size());
        Q_UNUSED(context);
        return item;
    }
    // What a run leaves to do once its frame is shown (rows a list builds in the frames after
    // its first, objects deleted later) is done before the next run is timed: no run pays for
    // another's.
    void settle()
    {
        for (int frame = 0; frame < 2; ++frame) {
            QEventLoop loop;
            const auto swapped =
                QObject::connect(&m_window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
            m_window.update();
            runLoop(loop, "a frame after a run");
            QObject::disconnect(swapped);
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void destroy(QQuickItem *item)
    {
        delete item;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The floor: a ListView over `model`, which fill() loads first.
    double floorRun(const std::function<std::vector<FloorModel::Row>()> &fill)
    {
        FloorModel model;
        QQuickItem *list = nullptr;
        const double ms = untilFrame(
            [&] {
                model.setRows(fill());
                list = create(floorQml);
                list->setProperty("model", QVariant::fromValue(static_cast<QObject *>(&model)));
            },
            [&] { return list && list->property("count").toInt() > 0; });
        destroy(list);
        return ms;
    }

    // Rows of the bare loop over every column of every ayah; with a needle, only the rows
    // whose search text (quran) or translation holds it, both folded. Each row shows what
    // the screens show: the Uthmani text with the ayah's number, never the search text.
    std::vector<FloorModel::Row> bareRows(const QString *needle, bool translation)
    {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT * FROM Quran", -1, &stmt, nullptr);
        std::vector<FloorModel::Row> rows;
        const auto text = [&](int c) {
            return QString(reinterpret_cast<const QChar *>(sqlite3_column_text16(stmt, c)),
                           sqlite3_column_bytes16(stmt, c) / 2);
        };
        const highlight::Query query = highlight::parseQuery(needle ? *needle : QString());
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // ID, Arabic, chapter, verse, juz, hizb, page, tr, talighe, search
            const QString search = text(9);
            const QString tr = text(7);
            if (needle
                && highlight::match(query, highlight::fold(translation ? tr : search))
                       == highlight::Match::none)
                continue;
            const qint64 verse = sqlite3_column_int64(stmt, 3);
            rows.push_back({QString::number(sqlite3_column_int64(stmt, 2)) + QLatin1Char(':')
                                + QString::number(verse),
                            text(1) + ayetext::numberMark(verse), tr});
        }
        sqlite3_finalize(stmt);
        return rows;
    }

    QQuickWindow m_window;
    QQmlEngine m_engine;
    sqlite3 *m_db;
};

int status(QQuickItem *screen)
{
    return screen->property("controller").value<QObject *>()->property("status").toInt();
}
int listCount(QQuickItem *screen, const char *list)
{
    QObject *view = screen->findChild<QObject *>(QString::fromLatin1(list));
    return view ? view->property("count").toInt() : 0;
}

} // namespace

int main(int argc, char **argv)
{
    allocator::tune();
    QGuiApplication app(argc, argv);
    bench::registerAssets();
    appfonts::registerAppFonts();
    QTemporaryDir dir;
    appsupport::overrideDirectory(dir.path());
    await(BookmarkManager::init());
    await(RecentAyeManager::init());
    await(settingRepository().loadSetting());
    const int runs = 7;
    const QString renderer = qEnvironmentVariableIsSet("QT_QUICK_BACKEND")
                                 ? qEnvironmentVariable("QT_QUICK_BACKEND")
                                 : QStringLiteral("default");
    const QString tag = QStringLiteral(" [%1]").arg(renderer);

    // Every ayah, and the saved-ayah boxes filled in one write each: every ayah bookmarked
    // (no more bookmarks can exist), 10000 recents.
    const std::vector<SourehItemPtr> all = await(quranRepository().getAyeAll());
    {
        std::vector<std::pair<box::BoxKey, box::BoxValue>> bookmarks, recents;
        for (const auto &item : all) {
            item->time = savedAyeTimeStamp();
            bookmarks.emplace_back(savedaye::keyOf(*item), SourehItemAdapter::toValue(item));
        }
        for (std::uint32_t key = 0; key < 10000; ++key)
            recents.emplace_back(key, SourehItemAdapter::toValue(all[key % all.size()]));
        bookmarkManager().box()->putAll(std::move(bookmarks));
        recentAyeManager().box()->putAll(std::move(recents));
    }

    Bench b;
    std::vector<FloorModel::Row> everyAyah = b.bareRows(nullptr, false);

    // The search screen's first frame listing every ayah.
    {
        std::vector<double> ours, floor;
        for (int i = 0; i < runs; ++i) {
            QQuickItem *stack = nullptr;
            ours.push_back(b.untilFrame(
                [&] {
                    stack = b.create("import QtQuick.Controls\nimport Noravel\nStackView { "
                                     "initialItem: SearchInQuran {} }");
                },
                [&] {
                    auto *screen = stack->property("currentItem").value<QQuickItem *>();
                    return screen && status(screen) == 1 && listCount(screen, "resultList") == 6236;
                }));
            b.destroy(stack);
            floor.push_back(b.floorRun([&] { return b.bareRows(nullptr, false); }));
        }
        bench::figure("search screen first frame, 6236 ayahs (vs bare read + ListView)" + tag,
                      bench::median(ours), bench::median(floor), "ms");
    }

    // Enter to the results on screen.
    for (const auto &[query, translation, name] :
         {std::tuple{QStringLiteral("الله"), false, "the name of God"},
          std::tuple{QStringLiteral("غفور رحيم"), false, "two Arabic words"},
          std::tuple{QStringLiteral("خدا"), true, "common Persian word"}}) {
        std::vector<double> ours, floor;
        QQuickItem *stack = b.create(
            "import QtQuick.Controls\nimport Noravel\nStackView { initialItem: SearchInQuran {} }");
        auto *screen = stack->property("currentItem").value<QQuickItem *>();
        QObject *controller = screen->property("controller").value<QObject *>();
        waitUntil([screen] { return status(screen) == 1; }, "the search screen's first list");
        controller->setProperty("mode", translation ? 1 : 0);
        auto *field = screen->property("field").value<QObject *>();
        field->setProperty("text", query);
        const std::size_t expected = b.bareRows(&query, translation).size();
        for (int i = 0; i < runs; ++i) {
            ours.push_back(b.untilFrame([&] { QMetaObject::invokeMethod(controller, "submit"); },
                                        [&] {
                                            return status(screen) == 1
                                                   && listCount(screen, "resultList")
                                                          == int(expected);
                                        }));
            b.settle();
            floor.push_back(b.floorRun([&] { return b.bareRows(&query, translation); }));
            // Back to every ayah between runs, so that each run replaces a whole list. (The
            // screen starts once: with no text, a retry loads every ayah again.)
            field->setProperty("text", QString());
            QMetaObject::invokeMethod(controller, "retry");
            waitUntil(
                [screen] { return status(screen) == 1 && listCount(screen, "resultList") == 6236; },
                "every ayah listed again");
            b.settle();
            field->setProperty("text", query);
        }
        b.destroy(stack);
        bench::figure(
            QStringLiteral("search Enter to results, %1 (%2 found) (vs bare loop + ListView)")
                    .arg(QString::fromUtf8(name))
                    .arg(expected)
                + tag,
            bench::median(ours), bench::median(floor), "ms");
    }

    // Bookmarks and recents screens' first frames, against the floor list of their rows.
    for (const auto &[component, list, name] :
         {std::tuple{"BookmarkScreen", "bookmarkList",
                     "bookmarks screen first frame, 6236 entries"},
          std::tuple{"RecentAyeScreen", "recentList",
                     "recents screen first frame, 10000 entries"}}) {
        const bool recents = QByteArray(component) == "RecentAyeScreen";
        std::vector<FloorModel::Row> rows;
        for (const auto &item :
             recents ? recentAyeManager().recentAye() : bookmarkManager().bookmarks())
            rows.push_back({item->time.value_or(QString()), item->arabic, item->tr});
        std::vector<double> ours, floor;
        for (int i = 0; i < runs; ++i) {
            QQuickItem *stack = nullptr;
            ours.push_back(b.untilFrame(
                [&] {
                    stack = b.create(
                        "import QtQuick.Controls\nimport Noravel\nStackView { initialItem: "
                        + QByteArray(component) + " {} }");
                },
                [&] {
                    auto *screen = stack->property("currentItem").value<QQuickItem *>();
                    return screen && status(screen) == 1
                           && listCount(screen, list) == int(rows.size());
                }));
            b.destroy(stack);
            floor.push_back(b.floorRun([&] { return rows; }));
        }
        bench::figure(QString::fromUtf8(name) + QStringLiteral(" (vs ListView of the rows)") + tag,
                      bench::median(ours), bench::median(floor), "ms");
    }
    await(bookmarkManager().closeBox());
    await(recentAyeManager().closeBox());
    return 0;
}
