#pragma once

#include <QDir>
#include <QObject>
#include <QStringList>

class QImage;
class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace qihe::gallery {

/// Walks the specimens one after the other: shows each in the gallery window (light and dark side
/// by side), waits until it has rendered and its animations have settled, and saves the sheet as
/// `<output>/<specimen>.png`. A specimen that fails to load or warns while shown counts as failed.
class GalleryRunner final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GalleryRunner)

public:
    GalleryRunner(QQmlEngine &engine, QQuickWindow &window, QStringList specimens, QDir output);

    void start();

Q_SIGNALS:
    /// 0 when every specimen was saved without a warning, 1 otherwise.
    void finished(int exitCode);

private:
    void showNext();
    void grabShown();
    void saveShown(const QImage &image);

    QQuickWindow &m_window;
    QStringList m_specimens;
    QDir m_output;
    qsizetype m_index = -1;
    int m_warnings = 0;
    QStringList m_failed;
};

} // namespace qihe::gallery
