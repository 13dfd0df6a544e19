#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qihe::widgets {

/// `text` followed by `digit` while `text` has fewer than `max` characters; nothing (the key is
/// refused) once it is full, or when `digit` is not one ASCII digit.
std::optional<QString> appendDigit(const QString &text, const QString &digit, int max);

/// The amount after the key "." or "0".."9": at most five whole digits and two decimals, a
/// leading point becomes "0." and a lone "0" is replaced by the next digit. Nothing when the key
/// is refused (a second point, a sixth whole digit, a third decimal, any other key).
std::optional<QString> appendAmount(const QString &text, const QString &key);

/// One place of the drawn keypad.
struct KeypadKey
{
    Q_GADGET
    QML_ANONYMOUS
    /// The bottom-left place of a keypad without an extra key: space, no key.
    Q_PROPERTY(bool empty MEMBER empty CONSTANT)
    /// The backspace key: drawn as an icon, a tap deletes and a long press clears.
    Q_PROPERTY(bool backspace MEMBER backspace CONSTANT)
    /// What a tap hands on (empty for the backspace and the empty place).
    Q_PROPERTY(QString character MEMBER character CONSTANT)
    /// How the key is read out.
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    /// The key's stable key (its objectName).
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(bool tinted MEMBER tinted CONSTANT)

public:
    bool empty = false;
    bool backspace = false;
    QString character;
    QString label;
    QString key;
    bool tinted = false;

    friend bool operator==(const KeypadKey &, const KeypadKey &) = default;
};

/// The four rows of three places: 1 2 3 / 4 5 6 / 7 8 9 / extra key, 0, backspace. Without an
/// extra key (or with an empty one) the bottom-left place is empty.
QList<QList<KeypadKey>> keypadRows(
    const QString &extraKey, const QString &extraKeyLabel, const QString &keyPrefix);

/// How one cell of the payment-password row looks.
struct PinCell
{
    Q_GADGET
    QML_ANONYMOUS
    /// A digit has been entered here: the cell shows a dot.
    Q_PROPERTY(bool filled MEMBER filled CONSTANT)
    /// The next digit goes here: the cell shows the caret.
    Q_PROPERTY(bool caret MEMBER caret CONSTANT)
    /// Outlined in the primary colour.
    Q_PROPERTY(bool focused MEMBER focused CONSTANT)
    /// Outlined in the error colour.
    Q_PROPERTY(bool error MEMBER error CONSTANT)

public:
    bool filled = false;
    bool caret = false;
    bool focused = false;
    bool error = false;

    friend bool operator==(const PinCell &, const PinCell &) = default;
};

/// The cell at `index` of `length` cells with `count` digits entered. While `active` the cell at
/// `count` is outlined (the last one once all are filled) and shows the caret while it is empty;
/// `error` outlines every cell in the error colour instead.
PinCell pinCell(int index, int count, int length, bool active, bool error);

/// The spoken value of a drawn field: the entered text, or "未输入" when nothing is entered.
QString drawnFieldSpokenValue(const QString &value);

/// The text a drawn field shows: the value; when it is empty, nothing while the keypad types
/// into the field and the placeholder otherwise.
QString drawnFieldShownText(const QString &value, const QString &placeholder, bool active);

/// Whether a drawn field shows its (non-empty) prefix: once a value is entered or while active.
bool drawnFieldShowsPrefix(const QString &value, const QString &prefix, bool active);

/// The spoken name of the password cells: "6 位支付密码" for six cells.
QString pinCellsSpokenName(int length);

/// The spoken value of the password cells: "已输入 3 位".
QString pinCellsSpokenValue(int count);

/// The keypad kit's entry rules, layout and spoken texts for QML. A refused key comes back as
/// undefined.
class KeypadRules final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(KeypadRules)

public:
    explicit KeypadRules(QObject *parent = nullptr);

    Q_INVOKABLE static QVariant appendDigit(const QString &text, const QString &digit, int max);
    Q_INVOKABLE static QVariant appendAmount(const QString &text, const QString &key);
    /// A list of four rows, each a list of three `KeypadKey`s.
    Q_INVOKABLE static QVariantList keypadRows(
        const QString &extraKey, const QString &extraKeyLabel, const QString &keyPrefix);
    Q_INVOKABLE static qihe::widgets::PinCell pinCell(
        int index, int count, int length, bool active, bool error);
    Q_INVOKABLE static QString drawnFieldSpokenValue(const QString &value);
    Q_INVOKABLE static QString drawnFieldShownText(
        const QString &value, const QString &placeholder, bool active);
    Q_INVOKABLE static bool drawnFieldShowsPrefix(const QString &value, const QString &prefix, bool active);
    Q_INVOKABLE static QString pinCellsSpokenName(int length);
    Q_INVOKABLE static QString pinCellsSpokenValue(int count);
};

} // namespace qihe::widgets
