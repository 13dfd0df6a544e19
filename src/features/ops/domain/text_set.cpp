/*
 * Keeps each text twice, in a list for the order and in a hash set for lookups; both must always
 * hold the same members.
 */
#include "features/ops/domain/text_set.h"

namespace qihe::ops {

TextSet TextSet::fromList(const QStringList &texts)
{
    TextSet set;
    set.m_index.reserve(texts.size());
    for (const QString &text : texts) {
        // The list "a", "b", "a" gives the values "a", "b".
        if (!set.m_index.contains(text)) {
            set.m_index.insert(text);
            set.m_values.append(text);
        }
    }
    return set;
}

bool TextSet::contains(QStringView text) const
{
    return m_index.contains(text.toString());
}

TextSet TextSet::inserted(const QString &text) const
{
    TextSet copy = *this;
    if (!contains(text)) {
        copy.m_index.insert(text);
        copy.m_values.append(text);
    }
    return copy;
}

bool operator==(const TextSet &a, const TextSet &b)
{
    if (a.size() != b.size())
        return false;
    // One direction is enough: neither side holds duplicates and the sizes match, so no member of
    // b can be left over.
    for (const QString &value : a)
        if (!b.contains(value))
            return false;
    return true;
}

} // namespace qihe::ops
