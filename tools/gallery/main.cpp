// The kit's gallery: every specimen of the shared components, light and dark side by side, saved
// as PNG files. Run it through scripts/gallery, which starts it under xvfb with Mesa.
#include "gallery_runner.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTextStream>

namespace {

QStringList specimenNames()
{
    // "Keypad" for specimens/Keypad.qml, "ops/MaintenancePage" for a feature's folder.
    QStringList names;
    const QDir folder(QStringLiteral(":/qt/qml/Qihe/Gallery/specimens"));
    for (const QString &file : folder.entryList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name))
        names.append(file.chopped(4));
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
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the shared components to PNG files."));
    parser.addHelpOption();
    const QCommandLineOption outputOption(QStringLiteral("output"),
        QStringLiteral("Folder of the PNG files."), QStringLiteral("dir"), QStringLiteral("build/gallery"));
    const QCommandLineOption onlyOption(QStringLiteral("only"),
        QStringLiteral("Render only this specimen (repeatable)."), QStringLiteral("name"));
    const QCommandLineOption listOption(QStringLiteral("list"), QStringLiteral("List the specimens."));
    parser.addOptions({outputOption, onlyOption, listOption});
    parser.process(app);

    QTextStream err(stderr);
    QStringList specimens = specimenNames();
    if (parser.isSet(listOption)) {
        QTextStream(stdout) << specimens.join(QLatin1Char('\n')) << Qt::endl;
        return 0;
    }
    if (parser.isSet(onlyOption)) {
        const QStringList only = parser.values(onlyOption);
        for (const QString &name : only) {
            if (!specimens.contains(name)) {
                err << "gallery: no specimen " << name << " (see --list)" << Qt::endl;
                return 2;
            }
        }
        specimens = only;
    }

    QDir output(parser.value(outputOption));
    if (!output.mkpath(QStringLiteral("."))) {
        err << "gallery: cannot create " << output.path() << Qt::endl;
        return 2;
    }

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Qihe/Gallery/Main.qml")));
    auto *window = engine.rootObjects().isEmpty()
        ? nullptr
        : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window) {
        err << "gallery: the gallery window did not load" << Qt::endl;
        return 2;
    }

    qihe::gallery::GalleryRunner runner(engine, *window, specimens, output);
    QObject::connect(&runner, &qihe::gallery::GalleryRunner::finished, &app, &QCoreApplication::exit);
    runner.start();
    return app.exec();
}
