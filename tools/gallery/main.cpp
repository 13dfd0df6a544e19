// The kit's gallery: every specimen of the shared components, light and dark side by side, saved
// as PNG files. Run it through scripts/gallery, which starts it under xvfb with Mesa.
#include "gallery_runner.h"
#include "gallery_samples.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTextStream>

namespace {

// Derives the names from the compiled-in resources: files at the top first, then each folder's,
// both sorted by name. This is also the order of rendering and of --list.
QStringList specimenNames()
{
    // "Keypad" for specimens/Keypad.qml, "ops/MaintenancePage" for a feature's folder.
    QStringList names;
    const QDir folder(QStringLiteral(":/qt/qml/Qihe/Gallery/specimens"));
    for (const QString &file : folder.entryList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name))
        names.append(file.chopped(4));
    // Goes one folder deep only; a specimen nested further is not found.
    for (const QString &sub : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        for (const QString &file : QDir(folder.filePath(sub)).entryList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name))
            names.append(sub + QLatin1Char('/') + file.chopped(4));
    }
    return names;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded.
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the shared components to PNG files."));
    parser.addHelpOption();
    const QCommandLineOption outputOption(QStringLiteral("output"),
        QStringLiteral("Folder of the PNG files."), QStringLiteral("dir"), QStringLiteral("build/gallery"));
    const QCommandLineOption onlyOption(QStringLiteral("only"),
        QStringLiteral("Render only this specimen (repeatable)."), QStringLiteral("name"));
    const QCommandLineOption listOption(QStringLiteral("list"), QStringLiteral("List the specimens."));
    const QCommandLineOption widthOption(QStringLiteral("width"),
        QStringLiteral("Width of the specimens in points (390, a phone's; 320 for the narrowest)."),
        QStringLiteral("points"), QStringLiteral("390"));
    const QCommandLineOption textScaleOption(QStringLiteral("text-scale"),
        QStringLiteral("Lay the specimens out at this system text size (1 by default; the app draws at most 2)."),
        QStringLiteral("factor"), QStringLiteral("1"));
    parser.addOptions({outputOption, onlyOption, listOption, widthOption, textScaleOption});
    // Exits the program itself on --help or an unknown option.
    parser.process(app);

    QTextStream err(stderr);
    QStringList specimens = specimenNames();
    // Answered before the other options are checked, so listing creates no output folder and loads
    // no window.
    if (parser.isSet(listOption)) {
        QTextStream(stdout) << specimens.join(QLatin1Char('\n')) << Qt::endl;
        return 0;
    }
    if (parser.isSet(onlyOption)) {
        // The order given is kept, and so are repeats: "--only B --only A" renders B first. A
        // single unknown name ends the run with 2 before anything is drawn.
        const QStringList only = parser.values(onlyOption);
        for (const QString &name : only) {
            if (!specimens.contains(name)) {
                err << "gallery: no specimen " << name << " (see --list)" << Qt::endl;
                return 2;
            }
        }
        specimens = only;
    }

    // Text that is no number clears the flag; the limits themselves are accepted, so 200 and 1200
    // both pass.
    bool widthRead = false;
    const double width = parser.value(widthOption).toDouble(&widthRead);
    if (!widthRead || width < 200 || width > 1200) {
        err << "gallery: --width takes points from 200 to 1200" << Qt::endl;
        return 2;
    }

    bool textScaleRead = false;
    const double textScale = parser.value(textScaleOption).toDouble(&textScaleRead);
    if (!textScaleRead || !(textScale > 0) || textScale > 4) {
        err << "gallery: --text-scale takes a factor above 0, up to 4" << Qt::endl;
        return 2;
    }

    QDir output(parser.value(outputOption));
    // Makes the folder itself with any missing parents, and succeeds when it already exists.
    if (!output.mkpath(QStringLiteral("."))) {
        err << "gallery: cannot create " << output.path() << Qt::endl;
        return 2;
    }

    // The campus screens' specimens make their own samples (Samples.campus(owner) and the like).
    qihe::gallery::GallerySamples samples;
    // Registered before Main.qml loads, so that imports of the module resolve. The samples object
    // is declared ahead of the engine and therefore outlives it.
    qmlRegisterSingletonInstance("Qihe.GallerySamples", 1, 0, "Samples", &samples);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Qihe/Gallery/Main.qml")));
    // A failed load leaves no root objects, and a root that is not a window casts to null; both
    // end below.
    auto *window = engine.rootObjects().isEmpty()
        ? nullptr
        : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window) {
        err << "gallery: the gallery window did not load" << Qt::endl;
        return 2;
    }

    // Set before the runner starts, so the first specimen is already laid out at this width and
    // text size.
    window->setProperty("specimenWidth", width);
    window->setProperty("textScale", textScale);
    // Declared after the engine, so it is destroyed first and its reference to the window stays
    // valid.
    qihe::gallery::GalleryRunner runner(engine, *window, specimens, output);
    // Passes on the runner's 0 or 1 as the exit code; 2 is kept for bad options and failed setup.
    QObject::connect(&runner, &qihe::gallery::GalleryRunner::finished, &app, &QCoreApplication::exit);
    runner.start();
    return app.exec();
}
