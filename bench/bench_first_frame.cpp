// Time to the first frame, from process start: the desktop host (the whole app: web engine set-up,
// theme load from the secure store, the root with its three controllers, the root screen) beside
// a bare Qt Quick window with one text, started the same way in the same run as the baseline (each
// run starts one of each, so both see the same load).
// The first frame is the first "frame rendered" line of Qt's render-loop timing log. Beside the
// time it reports each process's resident memory high-water mark (VmHWM) at its first frame and
// kSettleMs later, and the ratios of the host's to the bare window's.
//
// It starts windows, so it needs a display and, for the host's secure store, a D-Bus session with
// an unlocked keyring (one line):
//
//   HOME=$(mktemp -d) xvfb-run -a dbus-run-session -- sh -c 'echo -n pw |
//     gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec "$@"' sh bench_first_frame
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr char kBareWindowArgument[] = "--bare-window";
constexpr int kRuns = 10;
constexpr int kTimeoutMs = 30'000;
constexpr int kSettleMs = 2'000;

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

// The resident memory high-water mark of process `pid` in megabytes (negative when unreadable).
double highWaterMarkMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

struct Sample
{
    double seconds = -1; // to the first frame; negative when none came
    double firstFrameMb = -1; // high-water mark at the first frame
    double settledMb = -1; // high-water mark kSettleMs later
};

// Starts `program` and measures its first frame and its memory then and kSettleMs later.
Sample sampleFirstFrame(const QString &program, const QStringList &arguments)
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
    Sample sample;
    while (clock.elapsed() < kTimeoutMs && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(50);
        seen += process.readAllStandardError();
        // "Frame rendered with 'basic' renderloop ..." or "syncAndRender: frame rendered in ...".
        if (seen.toLower().contains("frame rendered")) {
            sample.seconds = double(clock.nsecsElapsed()) / 1e9;
            sample.firstFrameMb = highWaterMarkMb(process.processId());
            break;
        }
    }
    if (sample.seconds >= 0) {
        // Keep reading its log meanwhile, so it never waits on a full pipe.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < kSettleMs && process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(50);
            process.readAllStandardError();
        }
        sample.settledMb = highWaterMarkMb(process.processId());
    }
    process.kill();
    process.waitForFinished();
    if (sample.seconds < 0)
        std::fprintf(stderr, "bench_first_frame: no first frame from %s:\n%s\n", qPrintable(program),
            seen.constData());
    return sample;
}

std::vector<Sample> g_bare;
std::vector<Sample> g_host;

// Each run starts the baseline and then the host, so both see the same load on the machine.
void measurePair(benchmark::State &state, const QString &self, const QString &host)
{
    for (auto _ : state) {
        const Sample bare = sampleFirstFrame(self, {QString::fromLatin1(kBareWindowArgument)});
        const Sample app = sampleFirstFrame(host, {});
        if (bare.seconds < 0 || app.seconds < 0) {
            state.SkipWithError("no first frame");
            return;
        }
        g_bare.push_back(bare);
        g_host.push_back(app);
        state.SetIterationTime(app.seconds);
    }
    const auto mean = [](double Sample::*field) {
        double sum = 0;
        for (const Sample &sample : g_bare)
            sum += sample.*field;
        return sum / double(g_bare.size());
    };
    state.counters["bare_window_ms"] = benchmark::Counter(mean(&Sample::seconds) * 1000);
    state.counters["bare_window_hwm_mb"] = benchmark::Counter(mean(&Sample::firstFrameMb));
}

double median(const std::vector<Sample> &samples, double Sample::*field)
{
    std::vector<double> values;
    for (const Sample &sample : samples)
        values.push_back(sample.*field);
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
        const double bare = median(g_bare, &Sample::seconds);
        const double app = median(g_host, &Sample::seconds);
        std::printf("first frame, median of %d: desktop host %.0f ms, bare window %.0f ms, ratio %.2f\n",
            kRuns, app * 1000, bare * 1000, app / bare);
        const double bareFirst = median(g_bare, &Sample::firstFrameMb);
        const double appFirst = median(g_host, &Sample::firstFrameMb);
        std::printf("resident memory high-water mark at the first frame, median of %d: desktop host %.0f MB, "
                    "bare window %.0f MB, ratio %.2f\n",
            kRuns, appFirst, bareFirst, appFirst / bareFirst);
        const double bareSettled = median(g_bare, &Sample::settledMb);
        const double appSettled = median(g_host, &Sample::settledMb);
        std::printf("resident memory high-water mark %d s after the first frame, median of %d: desktop host "
                    "%.0f MB, bare window %.0f MB, ratio %.2f\n",
            kSettleMs / 1000, kRuns, appSettled, bareSettled, appSettled / bareSettled);
    }
    return 0;
}
