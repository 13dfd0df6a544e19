// Time to the first frame, from process start: the desktop host (the whole app: web engine set-up,
// theme load from the secure store, the root with its three controllers, the root screen) beside
// a bare Qt Quick window with one text, started the same way in the same run as the baseline (each
// run starts one of each, so both see the same load).
// The first frame is the first "frame rendered" line of Qt's render-loop timing log.
//
// It starts windows, so it needs a display and, for the host's secure store, a D-Bus session with
// an unlocked keyring (one line):
//
//   HOME=$(mktemp -d) xvfb-run -a dbus-run-session -- sh -c 'echo -n pw |
//     gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec "$@"' sh bench_first_frame
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

constexpr char kBareWindowArgument[] = "--bare-window";
constexpr int kRuns = 10;
constexpr int kTimeoutMs = 30'000;

// The baseline: a window of the app's size with one text, from the same kind of engine.
int runBareWindow(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\n"
                    "Window { width: 390; height: 844; visible: true; title: \"bare\"\n"
                    "  Text { anchors.centerIn: parent; text: \"栖禾Duvu\" } }\n");
    return engine.rootObjects().isEmpty() ? 1 : application.exec();
}

// Starts `program` and answers the seconds until its first frame (negative when none came).
double secondsToFirstFrame(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(
        QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.scenegraph.time.renderloop=true"));
    environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());

    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    QByteArray seen;
    double seconds = -1;
    while (clock.elapsed() < kTimeoutMs && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(50);
        seen += process.readAllStandardError();
        // "Frame rendered with 'basic' renderloop ..." or "syncAndRender: frame rendered in ...".
        if (seen.toLower().contains("frame rendered")) {
            seconds = double(clock.nsecsElapsed()) / 1e9;
            break;
        }
    }
    process.kill();
    process.waitForFinished();
    if (seconds < 0)
        std::fprintf(stderr, "bench_first_frame: no first frame from %s:\n%s\n", qPrintable(program),
            seen.constData());
    return seconds;
}

std::vector<double> g_bare;
std::vector<double> g_host;

// Each run starts the baseline and then the host, so both see the same load on the machine.
void measurePair(benchmark::State &state, const QString &self, const QString &host)
{
    for (auto _ : state) {
        const double bare = secondsToFirstFrame(self, {QString::fromLatin1(kBareWindowArgument)});
        const double app = secondsToFirstFrame(host, {});
        if (bare < 0 || app < 0) {
            state.SkipWithError("no first frame");
            return;
        }
        g_bare.push_back(bare);
        g_host.push_back(app);
        state.SetIterationTime(app);
    }
    state.counters["bare_window_ms"] = benchmark::Counter(
        std::accumulate(g_bare.begin(), g_bare.end(), 0.0) * 1000 / double(g_bare.size()));
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], kBareWindowArgument) == 0)
        return runBareWindow(argc, argv);

    QCoreApplication application(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const QString host = QStringLiteral(QIHE_DESKTOP_HOST);

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark(
        "first_frame/desktop_host", [&](benchmark::State &state) { measurePair(state, self, host); })
        ->UseManualTime()
        ->Iterations(kRuns)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (!g_bare.empty() && !g_host.empty()) {
        const double bare = median(g_bare);
        const double app = median(g_host);
        std::printf("first frame, median of %d: desktop host %.0f ms, bare window %.0f ms, ratio %.2f\n",
            kRuns, app * 1000, bare * 1000, app / bare);
    }
    return 0;
}
