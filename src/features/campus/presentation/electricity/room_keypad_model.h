#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qihe::campus {

/// The keypad's form of a stored room: "9号楼312", "9栋312" and "9号312" (blanks anywhere)
/// become "9#312"; anything else keeps only its digits 0-9 and "#", at most nine of them. None
/// gives the empty text. The result may still break the typing rules (two "#", a leading "#",
/// more than nine characters after a building word); such a text fails on submit.
QString keypadRoom(const std::optional<QString> &text);

/// The dormitory room entry of the electricity sheet: building number, "#", room number
/// (9#312), typed on the drawn keypad or a hardware keyboard. It holds the text and the error
/// under the display, refuses what cannot be typed, and hands only a valid room to submitted().
///
///     RoomKeypadModel {
///         initial: sheet.currentRoom
///         onSubmitted: room => sheet.model.submitRoom(room)
///         onSelectionHaptic: Haptics.selectionClick()
///         onMediumHaptic: Haptics.mediumImpact()
///     }
class RoomKeypadModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(RoomKeypadModel)
    // Not final: QML makes it through a subclass of its own.
    /// The room to start from (a stored room text); setting it starts the text afresh.
    Q_PROPERTY(QString initial READ initial WRITE setInitial NOTIFY initialChanged)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    /// The message under the display after a refused submit; empty otherwise.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    /// The line under the display: the error, or how to write a room.
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    /// What the display reads out: the text, or "未输入".
    Q_PROPERTY(QString spokenValue READ spokenValue NOTIFY changed)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    Q_PROPERTY(QString spokenLabel READ spokenLabel CONSTANT)
    Q_PROPERTY(QString submitLabel READ submitLabel CONSTANT)
    Q_PROPERTY(QString extraKeyLabel READ extraKeyLabel CONSTANT)

public:
    /// The most characters typing can reach.
    static constexpr int kMaxLength = 9;

    explicit RoomKeypadModel(QObject *parent = nullptr);
    ~RoomKeypadModel() override;

    const QString &initial() const noexcept { return m_initial; }
    void setInitial(const QString &initial);
    const QString &text() const noexcept { return m_text; }
    const QString &error() const noexcept { return m_error; }
    QString hint() const;
    QString spokenValue() const;
    static QString placeholder();
    static QString spokenLabel();
    static QString submitLabel();
    static QString extraKeyLabel();

    /// Whether `room` is a building of 1 to 3 digits, "#" and a room of 1 to 5 digits.
    static bool isValidRoom(const QString &room);

    /// Adds one character (0-9 or "#"); refused, with the medium signal, beyond nine characters
    /// and for a "#" first or a second "#".
    Q_INVOKABLE void type(const QString &character);
    /// Removes the last character; nothing on an empty text.
    Q_INVOKABLE void deleteLast();
    /// Empties the text; nothing on an empty text.
    Q_INVOKABLE void clear();
    /// submitted(text) for a valid room, else the error under the display.
    Q_INVOKABLE void submit();
    /// A pressed (or repeating) hardware key: digits and "#" type, Backspace deletes, Enter
    /// (main or numeric pad) submits; these are handled (true). Every other key is left to the
    /// rest of the view (false). Releases never come here: the form hands over presses only.
    Q_INVOKABLE bool handleKey(int key, const QString &text);

signals:
    void initialChanged();
    void changed();
    /// A valid room, exactly as typed.
    void submitted(const QString &room);
    /// An accepted keystroke or deletion.
    void selectionHaptic();
    /// A refused keystroke or submit, or a clearing.
    void mediumHaptic();

private:
    void setText(QString text);

    QString m_initial;
    QString m_text;
    QString m_error;
};

} // namespace qihe::campus
