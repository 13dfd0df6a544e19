#pragma once

#include <QObject>

namespace qihe::gallery {

/// Makes the samples behind the campus screens' specimens: the screens' test scenarios (the real
/// controllers over the fakes, the student signed in), one per call, owned by `owner` so that
/// each state shown (light and dark apart) has its own and drops it with its view.
class GallerySamples final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GallerySamples)

public:
    using QObject::QObject;

    Q_INVOKABLE QObject *campus(QObject *owner);
    Q_INVOKABLE QObject *timetable(QObject *owner);
    Q_INVOKABLE QObject *card(QObject *owner);
};

} // namespace qihe::gallery
