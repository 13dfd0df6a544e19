#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qihe::widgets {

/// What assistive technology reads of a kit text input. Qt Quick's own accessible node of a
/// TextInput hands out the typed text as its value even while the input draws dots, and drops
/// the label of a node marked as a password field; this one gives the input its own node: the
/// label as its name, the message as its description, and as its value (and text) the dots while
/// the text is hidden, the text only while it is shown.
///
///   TextInput {
///       id: input
///       InputAccessibility { target: input; name: field.label; description: field.error; secret: field.hidden }
///   }
class InputAccessibility : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(InputAccessibility)
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(bool secret READ secret WRITE setSecret NOTIFY secretChanged)

public:
    explicit InputAccessibility(QObject *parent = nullptr);
    ~InputAccessibility() override;

    QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString description() const { return m_description; }
    void setDescription(const QString &description);
    bool secret() const noexcept { return m_secret; }
    void setSecret(bool secret);

    /// The node's value: the text while it may be read, else one mask character per character.
    /// Hidden as soon as either this says so or the input draws its text masked.
    static QString spokenText(const QQuickItem &input, bool secret);

signals:
    void targetChanged();
    void nameChanged();
    void descriptionChanged();
    void secretChanged();

private:
    void notify(int eventType);
    void unregister();

    QPointer<QQuickItem> m_target;
    // The input as registered, kept as a key after the input is gone.
    const QObject *m_registered = nullptr;
    QString m_name;
    QString m_description;
    bool m_secret = false;
};

} // namespace qihe::widgets
