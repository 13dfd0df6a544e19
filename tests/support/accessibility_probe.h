#pragma once

#include <QAccessible>
#include <QObject>
#include <QQuickItem>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>

namespace qihe::testing {

/// Reads items the way assistive technology does, through Qt's accessibility interfaces (the
/// singleton Accessibility of Qihe.Testing in every Qt Quick test).
class AccessibilityProbe : public QObject
{
    Q_OBJECT

public:
    /// What `item`'s node gives out: "role" (a QAccessible::Role), "name", "description",
    /// "value", "text" (all of the text interface; absent without one), "passwordEdit",
    /// "readOnly", "focused", "checkable", "checked", "disabled", "ignored". An empty map when the item is no node.
    Q_INVOKABLE QVariantMap read(QQuickItem *item) const
    {
        QAccessibleInterface *node = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        if (!node)
            return {};
        QVariantMap reading{
            {QStringLiteral("objectName"), item->objectName()},
            {QStringLiteral("role"), int(node->role())},
            {QStringLiteral("name"), node->text(QAccessible::Name)},
            {QStringLiteral("description"), node->text(QAccessible::Description)},
            {QStringLiteral("value"), node->text(QAccessible::Value)},
            {QStringLiteral("passwordEdit"), bool(node->state().passwordEdit)},
            {QStringLiteral("readOnly"), bool(node->state().readOnly)},
            {QStringLiteral("focused"), bool(node->state().focused)},
            {QStringLiteral("checkable"), bool(node->state().checkable)},
            {QStringLiteral("checked"), bool(node->state().checked)},
            {QStringLiteral("disabled"), bool(node->state().disabled)},
        };
        // Accessible.ignored keeps a node out of what a screen reader walks, not out of reach.
        const auto attached = item->findChildren<QObject *>(Qt::FindDirectChildrenOnly);
        const bool ignored = std::any_of(attached.cbegin(), attached.cend(), [](const QObject *child) {
            return child->inherits("QQuickAccessibleAttached") && child->property("ignored").toBool();
        });
        reading.insert(QStringLiteral("ignored"), ignored);
        if (QAccessibleTextInterface *text = node->textInterface())
            reading.insert(QStringLiteral("text"), text->text(0, -1));
        return reading;
    }

    /// The readings of `root` and of every item under it that is a node, ignored ones included.
    Q_INVOKABLE QVariantList readAll(QQuickItem *root) const
    {
        QVariantList readings;
        collect(root, readings);
        return readings;
    }

    /// Every text that a node under `root` (or `root` itself) gives out and that holds any
    /// character of `secret`, as "objectName role-of-text: text"; empty when none does.
    Q_INVOKABLE QStringList leaks(QQuickItem *root, const QString &secret) const
    {
        QStringList found;
        const QVariantList readings = readAll(root);
        for (const QVariant &entry : readings) {
            const QVariantMap reading = entry.toMap();
            for (const char *key : {"name", "description", "value", "text"}) {
                const QString text = reading.value(QLatin1String(key)).toString();
                const bool holds = std::any_of(secret.cbegin(), secret.cend(),
                                               [&text](QChar c) { return text.contains(c); });
                if (holds)
                    found.append(reading.value(QStringLiteral("objectName")).toString() + QLatin1Char(' ')
                                 + QLatin1String(key) + QStringLiteral(": ") + text);
            }
        }
        return found;
    }

private:
    void collect(QQuickItem *item, QVariantList &readings) const
    {
        if (!item)
            return;
        const QVariantMap reading = read(item);
        if (!reading.isEmpty())
            readings.append(reading);
        const auto children = item->childItems();
        for (QQuickItem *child : children)
            collect(child, readings);
    }
};

} // namespace qihe::testing
