#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One colour per course, taken from its title alone, so that a course looks the same in the week
// grid and the day list, on every day, in every week and after every launch.
namespace qihe::campus {

/// The title's hash: 31 x h + each UTF-16 unit, on 32 bits with wrap-around. Written out here
/// because Qt does not promise qHash to stay the same across versions or machines, and a course
/// must keep its colour.
qint32 courseTitleHash(const QString &title);

/// Which of the eight colour pairs a title takes: |hash| mod 8, the absolute value taken on 64
/// bits so that the smallest 32-bit hash does not overflow.
int courseColorIndex(const QString &title);

/// The strong colour of a course (text, bars, borders): the dark member of its pair in a dark
/// theme, else the light one.
QColor courseInk(const QString &title, bool dark);

/// The pale fill behind a week-grid tile: the ink at alpha 0.2 (dark) or 0.11 (light).
QColor courseFill(const QString &title, bool dark);

/// The course colours for QML.
class CourseColors final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(CourseColors)

public:
    explicit CourseColors(QObject *parent = nullptr);

    Q_INVOKABLE static QColor ink(const QString &title, bool dark) { return courseInk(title, dark); }
    Q_INVOKABLE static QColor fill(const QString &title, bool dark) { return courseFill(title, dark); }
};

} // namespace qihe::campus
