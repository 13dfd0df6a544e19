#pragma once

#include "core/text/json.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace qihe::campus {

/// An immutable map from text to text that keeps the order of the JSON members it was copied
/// from (a cashier form posts its fields in the order the school gave them).
class TextMap
{
public:
    using Entry = std::pair<QString, QString>;

    TextMap() = default;
    explicit TextMap(QList<Entry> entries);

    /// Copies a JSON object member by member; every value must be a text (plain type check),
    /// else ReplyTypeError. `object` must be an object.
    static TextMap fromTextObject(const Json &object);

    const QList<Entry> &entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool contains(QStringView name) const { return value(name).has_value(); }
    /// The value under `name`, or none.
    std::optional<QString> value(QStringView name) const;

    QList<Entry>::const_iterator begin() const { return m_entries.cbegin(); }
    QList<Entry>::const_iterator end() const { return m_entries.cend(); }

    friend bool operator==(const TextMap &, const TextMap &) = default;

private:
    QList<Entry> m_entries;
};

} // namespace qihe::campus
