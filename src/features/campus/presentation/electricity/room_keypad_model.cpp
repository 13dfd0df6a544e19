/*
 * Holds the dormitory room text being typed on a keypad and checks it on submission. Starting text
 * is first reduced to keypad characters by keypadRoom(); after that, on-screen and hardware keys
 * go through the same editing methods, which pass each accepted change to setText(). An error from
 * submit() takes the place of the hint until the next edit or a new starting text clears it.
 */
#include "features/campus/presentation/electricity/room_keypad_model.h"

#include "core/text/white_space.h"

#include <QRegularExpression>

namespace qihe::campus {

namespace {

const QRegularExpression &buildingWordPattern()
{
    static const QRegularExpression pattern(QStringLiteral(u"^([0-9]+)(?:号楼|栋|号)([0-9]+)$"));
    return pattern;
}

// One to three digits, one #, then one to five digits: 9#312 passes, while 9# and 1234#5 do not.
const QRegularExpression &roomPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,3}#[0-9]{1,5}$"));
    return pattern;
}

// ASCII digits only; full-width digits are refused, as roomPattern() would not match them either.
bool isRoomCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'#';
}

QString withoutSpaces(const QString &text)
{
    const QList<uint> points = text.toUcs4();
    QString kept;
    kept.reserve(text.size());
    for (const uint point : points) {
        if (!text::isWhiteSpace(char32_t(point)))
            kept.append(QString::fromUcs4(reinterpret_cast<const char32_t *>(&point), 1));
    }
    return kept;
}

} // namespace

// Brings a stored or written room into keypad form. "9 号楼 312" loses its spaces and becomes
// "9#312"; other text keeps only digits and #, up to the length limit. Missing text gives an empty
// string. The result may still be no valid room, which submit() finds out.
QString keypadRoom(const std::optional<QString> &text)
{
    const QString compact = withoutSpaces(text::trimmed(text.value_or(QString())));
    const QRegularExpressionMatch words = buildingWordPattern().match(compact);
    if (words.hasMatch())
        return words.captured(1) + u'#' + words.captured(2);
    QString kept;
    for (const QChar c : compact) {
        if (kept.size() == RoomKeypadModel::kMaxLength)
            break;
        if (isRoomCharacter(c))
            kept.append(c);
    }
    return kept;
}

RoomKeypadModel::RoomKeypadModel(QObject *parent)
    : QObject(parent)
{ }

RoomKeypadModel::~RoomKeypadModel() = default;

void RoomKeypadModel::setInitial(const QString &initial)
{
    // Compared with the last starting text, not the typed one, so setting the same value again
    // does not wipe what the student has entered.
    if (initial == m_initial)
        return;
    m_initial = initial;
    m_error.clear();
    m_text = keypadRoom(initial);
    Q_EMIT initialChanged();
    Q_EMIT changed();
}

QString RoomKeypadModel::hint() const
{
    return m_error.isEmpty() ? QStringLiteral(u"楼号 # 房间号，例如 9#312") : m_error;
}

QString RoomKeypadModel::spokenValue() const
{
    return m_text.isEmpty() ? QStringLiteral(u"未输入") : m_text;
}

QString RoomKeypadModel::placeholder()
{
    return QStringLiteral("9#312");
}

QString RoomKeypadModel::spokenLabel()
{
    return QStringLiteral(u"宿舍号");
}

QString RoomKeypadModel::submitLabel()
{
    return QStringLiteral(u"查询电量");
}

QString RoomKeypadModel::extraKeyLabel()
{
    return QStringLiteral(u"井号");
}

bool RoomKeypadModel::isValidRoom(const QString &room)
{
    return roomPattern().match(room).hasMatch();
}

void RoomKeypadModel::setText(QString text)
{
    m_text = std::move(text);
    m_error.clear();
    Q_EMIT changed();
}

void RoomKeypadModel::type(const QString &character)
{
    if (character.size() != 1 || !isRoomCharacter(character.front()))
        return;
    const bool hash = character.front() == u'#';
    // A # needs a digit before it and may occur once: after "9#3" another # is refused. A refused
    // key leaves the text and any error as they are and answers only with the stronger haptic.
    if (m_text.size() >= kMaxLength || (hash && (m_text.isEmpty() || m_text.contains(u'#')))) {
        Q_EMIT mediumHaptic();
        return;
    }
    Q_EMIT selectionHaptic();
    setText(m_text + character);
}

void RoomKeypadModel::deleteLast()
{
    if (m_text.isEmpty())
        return;
    Q_EMIT selectionHaptic();
    setText(m_text.chopped(1));
}

void RoomKeypadModel::clear()
{
    if (m_text.isEmpty())
        return;
    Q_EMIT mediumHaptic();
    setText(QString());
}

void RoomKeypadModel::submit()
{
    QString error;
    if (m_text.isEmpty())
        error = QStringLiteral(u"请输入宿舍号");
    else if (!isValidRoom(m_text))
        error = QStringLiteral(u"请按「楼号#房间号」输入，例如 9#312");
    if (error.isEmpty()) {
        // No error needs clearing here: one is set only for invalid text, and whatever changes the
        // text clears it.
        Q_EMIT submitted(m_text);
        return;
    }
    Q_EMIT mediumHaptic();
    m_error = error;
    Q_EMIT changed();
}

// The result says whether the key belongs to the keypad, not whether it changed anything: a
// refused second # or Backspace on empty text still gives true.
bool RoomKeypadModel::handleKey(int key, const QString &text)
{
    if (text.size() == 1 && isRoomCharacter(text.front())) {
        type(text);
        return true;
    }
    if (key == Qt::Key_Backspace) {
        deleteLast();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        submit();
        return true;
    }
    return false;
}

} // namespace qihe::campus
