#pragma once

#include <QString>
#include <QSet>
#include <QStringList>
#include <QStringView>

namespace qihe::ops {

/// An immutable set of texts that remembers the order in which its members first arrived
/// (placements as the backend listed them, revision keys as they were marked). Changes build a new
/// set; the set a record holds never changes.
class TextSet
{
public:
    TextSet() = default;

    /// The texts in order, each kept at its first occurrence.
    static TextSet fromList(const QStringList &texts);

    bool contains(QStringView text) const;

    /// This set with `text` added at the end; the same members when it is already one.
    TextSet inserted(const QString &text) const;

    /// The members in arrival order.
    const QStringList &values() const { return m_values; }

    qsizetype size() const { return m_values.size(); }
    bool isEmpty() const { return m_values.isEmpty(); }
    QStringList::const_iterator begin() const { return m_values.cbegin(); }
    QStringList::const_iterator end() const { return m_values.cend(); }

    /// Set equality: the same members, in any order.
    friend bool operator==(const TextSet &a, const TextSet &b);

private:
    QStringList m_values;
    QSet<QString> m_index; // the same members, for lookups in constant time
};

} // namespace qihe::ops
