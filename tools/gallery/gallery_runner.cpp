/*
 * Walks a window through the specimens and saves a PNG of each, driven by the event loop. showNext
 * sets the window's specimen property, then waits for the settle delay and one swapped frame;
 * grabShown starts an asynchronous grab, and saveShown writes its image. Success and failure alike
 * queue showNext again, so one specimen is in progress at a time, and m_index names it throughout.
 */
#include "gallery_runner.h"

#include <QDir>
#include <QFileInfo>

#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

namespace qihe::gallery {

namespace {

// Long enough for the press, fade and pop animations the kit still runs under reduced motion.
constexpr int kSettleMs = 600;

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

QString specimenUrl(const QString &name)
{
    return QStringLiteral("qrc:/qt/qml/Qihe/Gallery/specimens/%1.qml").arg(name);
}

} // namespace

GalleryRunner::GalleryRunner(QQmlEngine &engine, QQuickWindow &window, QStringList specimens, QDir output)
    : m_window(window)
    , m_specimens(std::move(specimens))
    , m_output(std::move(output))
{
    // Warnings are charged to whichever specimen is current when they arrive, since showNext sets
    // the count back to zero.
    connect(&engine, &QQmlEngine::warnings, this,
        [this](const QList<QQmlError> &warnings) { m_warnings += int(warnings.size()); });
}

void GalleryRunner::start()
{
    // Queued, not called: with an empty list finished would otherwise fire at once, and an
    // application's exit() does nothing before exec() runs.
    QTimer::singleShot(0, this, &GalleryRunner::showNext);
}

void GalleryRunner::showNext()
{
    // The index starts at -1, so with two specimens the calls give 0, 1 and then 2, which ends the
    // run.
    ++m_index;
    if (m_index >= m_specimens.size()) {
        if (!m_failed.isEmpty())
            err() << "gallery: failed: " << m_failed.join(QStringLiteral(", ")) << Qt::endl;
        Q_EMIT finished(m_failed.isEmpty() ? 0 : 1);
        return;
    }
    // Reset before the specimen is set, so that warnings raised while it loads count too.
    m_warnings = 0;
    m_window.setProperty("specimen", specimenUrl(m_specimens.at(m_index)));
    // Read straight after the property is set, so the window must load specimens synchronously.
    if (!m_window.property("loaded").toBool()) {
        err() << "gallery: " << m_specimens.at(m_index) << " did not load" << Qt::endl;
        m_failed.append(m_specimens.at(m_index));
        QTimer::singleShot(0, this, &GalleryRunner::showNext);
        return;
    }
    QTimer::singleShot(kSettleMs, this, [this] {
        // Grab after a frame drawn with the settled state.
        connect(&m_window, &QQuickWindow::frameSwapped, this, &GalleryRunner::grabShown,
            Qt::SingleShotConnection);
        // An idle scene draws no frames; without this request frameSwapped might never come and
        // the run would stall.
        m_window.update();
    });
}

void GalleryRunner::grabShown()
{
    auto *sheet = m_window.property("sheet").value<QQuickItem *>();
    // At the window's pixel density (QT_SCALE_FACTOR), as a phone's screen would show it.
    const QSharedPointer<QQuickItemGrabResult> result = sheet
        ? sheet->grabToImage((sheet->size() * m_window.effectiveDevicePixelRatio()).toSize())
        : nullptr;
    if (!result) {
        err() << "gallery: could not grab " << m_specimens.at(m_index) << Qt::endl;
        m_failed.append(m_specimens.at(m_index));
        QTimer::singleShot(0, this, &GalleryRunner::showNext);
        return;
    }
    // The result must live until it is ready: the connection holds it.
    connect(
        result.data(), &QQuickItemGrabResult::ready, this, [this, result] { saveShown(result->image()); });
}

void GalleryRunner::saveShown(const QImage &image)
{
    const QString name = m_specimens.at(m_index);
    const QString path = m_output.filePath(name + QStringLiteral(".png"));
    // Names may hold a folder: "ops/MaintenancePage" needs "ops" under the output, which save()
    // does not create.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (image.isNull() || !image.save(path)) {
        err() << "gallery: could not write " << path << Qt::endl;
        m_failed.append(name);
    } else if (m_warnings > 0) {
        err() << "gallery: " << name << " warned " << m_warnings << " time(s); wrote " << path << Qt::endl;
        m_failed.append(name);
    } else {
        out() << "gallery: wrote " << path << Qt::endl;
    }
    QTimer::singleShot(0, this, &GalleryRunner::showNext);
}

} // namespace qihe::gallery
