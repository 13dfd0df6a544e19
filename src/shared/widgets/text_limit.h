#pragma once

#include <QObject>
#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

namespace qihe::widgets {

/// Characters as the backend counts them: a character outside the Basic Multilingual Plane (two
/// UTF-16 units) is one, and so is a lone surrogate.
qsizetype characterCount(QStringView text);

/// The first `max` characters of `text`; a character is never cut in half.
QString clipCharacters(const QString &text, qsizetype max);

/// The character limits of the kit's text fields, for QML.
class TextLimit final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(TextLimit)

public:
    explicit TextLimit(QObject *parent = nullptr);

    Q_INVOKABLE static int count(const QString &text);
    Q_INVOKABLE static QString clip(const QString &text, int max);
    /// The counter under a limited field: "N/MAX".
    Q_INVOKABLE static QString counter(const QString &text, int max);
};

} // namespace qihe::widgets
