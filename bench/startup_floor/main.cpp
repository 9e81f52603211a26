// Prints the same PROBE lines as the program built with NORAVEL_BENCH_HOOKS.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickStyle>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

// Measures the time and peak memory of a minimal Qt Quick window at fixed points of its life.
// main() exposes one Probe to the embedded QML, whose handlers call mark() in turn: first frame,
// handover after three seconds, first frame after the page swap, then one second later. A last
// timer quits after one more second.
class Probe : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void mark(const QString &name)
    {
        // Stays 0 where the status file or its VmHWM line is absent.
        long rss = 0;
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            // VmHWM is the peak resident size in kB, so later marks never show less. stol skips
            // the padding and stops at the unit: "VmHWM:   51234 kB" gives 51234.
            if (line.rfind("VmHWM:", 0) == 0)
                rss = std::stol(line.substr(6));
        }
        // Wall-clock time, so it can be compared with a timestamp taken outside this process.
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
        std::printf("PROBE %s %lld %ld\n", qPrintable(name), static_cast<long long>(ns), rss);
        // Piped stdout is block-buffered; without the flush a reader would get the lines late.
        std::fflush(stdout);
    }
};

static const char qml[] = R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
    id: app
    width: 640; height: 640; visible: true
    property bool splashDrawn: false
    property bool secondPending: false
    onFrameSwapped: {
        if (!splashDrawn) { splashDrawn = true; probe.mark("splash_frame") }
        else if (secondPending) { secondPending = false; probe.mark("home_frame"); end.start() }
    }
    StackView {
        id: stack
        anchors.fill: parent
        initialItem: Label { text: "Noravel"; font.pixelSize: 32; horizontalAlignment: Text.AlignHCenter }
    }
    Timer {
        interval: 3000; running: true
        onTriggered: {
            probe.mark("handover")
            // The program's home screen takes a 1280 x 720 window; the floor's window takes the
            // same size for its second page, so both draw and keep a window of that size.
            app.width = 1280
            app.height = 720
            stack.replace(second)
            app.secondPending = true
        }
    }
    Component { id: second; Label { text: "Home"; font.pixelSize: 22 } }
    Timer { id: end; interval: 1000; onTriggered: { probe.mark("home_settled"); quit.start() } }
    // Like the program's probe: a second at rest for bench/memory_account.sh.
    Timer { id: quit; interval: 1000; onTriggered: Qt.quit() }
}
)";

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // Must come before any QML that imports Controls is loaded.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // Declared before the engine so that it outlives the QML calling it.
    Probe probe;
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("probe"), &probe);
    engine.loadData(QByteArray(qml));
    // No root object means the QML failed to load; exit with 1 instead of running an event loop
    // that nothing would end.
    return engine.rootObjects().isEmpty() ? 1 : app.exec();
}

#include "main.moc"
