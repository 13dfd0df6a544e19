// The dormitory room entry: the keypad form of a stored room, what typing accepts and refuses
// (with which haptic signal), the room pattern on submit, the hardware keys, and the error
// that the next accepted keystroke takes away.

#include "features/campus/presentation/electricity/room_keypad_model.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QtTest>

#include <optional>

using namespace qihe::campus;
using namespace Qt::StringLiterals;

// keypadForm_data has a column of this optional type, and a test column needs a type that Qt's
// metatype system knows. The macro specialises a Qt template, so it stands at global scope, ahead
// of the first use.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

const QString kEmptyError = u"请输入宿舍号"_s;
const QString kPatternError = u"请按「楼号#房间号」输入，例如 9#312"_s;

// The model with its signals counted.
struct Keypad
{
    // The spies below take this member's address and connect in their own initialisers, so the
    // model is declared first; it is also destroyed last, after the spies.
    RoomKeypadModel model;
    QSignalSpy selection {&model, &RoomKeypadModel::selectionHaptic};
    QSignalSpy medium {&model, &RoomKeypadModel::mediumHaptic};
    QSignalSpy submitted {&model, &RoomKeypadModel::submitted};

    // The initial text is set with the spies already connected, so a haptic or a submit caused by
    // it would be counted too. The exact haptic strings in the tests therefore also show that
    // loading a stored room is silent.
    explicit Keypad(const QString &initial = {}) { model.setInitial(initial); }

    // Sends one character per call, so each one is accepted, refused or ignored separately.
    void type(const QString &keys)
    {
        for (const QChar key : keys)
            model.type(QString(key));
    }
    // One "s" per selection click, then one "m" per medium impact.
    QString signals_() const
    {
        // The clicks are grouped by kind and their order is lost. Typing "9##3" gives "sssm"
        // although the refused hash came third, so a test can tell how many keys were refused but
        // not which.
        return QString(u's').repeated(selection.size()) + QString(u'm').repeated(medium.size());
    }
};

} // namespace

// Checks keypadRoom, which turns a stored room into keypad form, and the model that edits and
// submits that form. The model tests each build their own Keypad, act on it, then compare the
// text, the error and the counted signals, so no state passes from one row to the next. Storage
// and typing follow different limits: a stored room can be longer than typing allows, and the
// tests follow such a text through typing, deleting and submitting.
class RoomKeypadTest : public QObject
{
    Q_OBJECT

private slots:
    void keypadForm_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("expected");
        // A building word after ASCII digits becomes the hash and blanks go: " 9号楼312 " turns into
        // "9#312". The rows below vary the word and the place of the blank.
        QTest::addRow("building word with blanks around") << std::optional(u" 9号楼312 "_s) << u"9#312"_s;
        QTest::addRow("栋 with a blank inside") << std::optional(u"12栋 0305"_s) << u"12#0305"_s;
        QTest::addRow("号") << std::optional(u"3号105"_s) << u"3#105"_s;
        QTest::addRow("full-width blank inside") << std::optional(u"7号楼\u3000201"_s) << u"7#201"_s;
        QTest::addRow("letters dropped") << std::optional(u"A-9#312"_s) << u"9#312"_s;
        // The cut at nine characters applies to this run of plain digits. The next row has a
        // building word and keeps all eleven characters, four digits, the hash and six digits, so
        // that a stored room is not silently turned into another one.
        QTest::addRow("twelve digits keep nine") << std::optional(u"123456789012"_s) << u"123456789"_s;
        QTest::addRow("building word not shortened") << std::optional(u"1234号楼567890"_s) << u"1234#567890"_s;
        // No stored room and a blank one both give an empty text, which the keypad shows as
        // nothing entered.
        QTest::addRow("none") << std::optional<QString>() << QString();
        QTest::addRow("blank") << std::optional(u" \t "_s) << QString();
        // The ASCII hash survives while the full-width digits around it go, leaving "#12". The
        // result is only in keypad form; submit refuses a text without a building.
        QTest::addRow("full-width digits dropped") << std::optional(u"９#３12"_s) << u"#12"_s;
        // The building word becomes a hash only after ASCII digits. Here the digit before it is
        // full-width, so both are dropped and no leading hash is left.
        QTest::addRow("full-width digits never a building") << std::optional(u"９号楼312"_s) << u"312"_s;
        QTest::addRow("two hashes kept") << std::optional(u"1#2#3"_s) << u"1#2#3"_s;
        QTest::addRow("already keypad form") << std::optional(u"6#312"_s) << u"6#312"_s;
    }
    void keypadForm()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, expected);
        QCOMPARE(keypadRoom(stored), expected);
    }

    // Each keystroke is accepted (selection click) or refused (medium impact, no change).
    void typing_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("haptics");
        QTest::addRow("a room") << QString() << u"9#312"_s << u"9#312"_s << u"sssss"_s;
        // The refused hash leaves the text empty, and the 9 after it is accepted as the first
        // character: one click and one impact.
        QTest::addRow("hash first refused") << QString() << u"#9"_s << u"9"_s << u"sm"_s;
        QTest::addRow("second hash refused") << QString() << u"9##3"_s << u"9#3"_s << u"sssm"_s;
        // Nine characters fit, counting the hash. Of these ten keys the last, 0, is refused, which
        // leaves "123#56789".
        QTest::addRow("tenth character refused") << QString() << u"123#567890"_s << u"123#56789"_s
                                                 << u"sssssssssm"_s;
        // The stored text is already over the typing limit. It is not cut to fit, but a further
        // digit is refused.
        QTest::addRow("eleven from storage take nothing more") << u"1234号楼567890"_s << u"1"_s
                                                               << u"1234#567890"_s << u"m"_s;
        QTest::addRow("hash after a stored hash refused") << u"9#"_s << u"#"_s << u"9#"_s << u"m"_s;
        // Ignored is not the same as refused: a letter, a full-width digit and a blank change
        // nothing and give no haptic at all.
        QTest::addRow("other characters ignored") << QString() << u"a９ "_s << QString() << QString();
    }
    void typing()
    {
        QFETCH(QString, initial);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(QString, haptics);
        Keypad keypad(initial);
        keypad.type(keys);
        QCOMPARE(keypad.model.text(), text);
        QCOMPARE(keypad.signals_(), haptics);
        // Typing a complete room does not submit it; that takes an explicit submit or the enter
        // key.
        QCOMPARE(keypad.submitted.size(), 0);
    }

    void deleteAndClear()
    {
        Keypad keypad;
        // With nothing to remove, both actions are silent, unlike a refused key, which gives the
        // medium impact.
        keypad.model.deleteLast();
        keypad.model.clear();
        QCOMPARE(keypad.signals_(), QString());

        // A stored text too long to type is shown whole and can be shortened.
        Keypad stored(u"1234号楼567890"_s);
        QCOMPARE(stored.model.text(), u"1234#567890"_s);
        // Deleting works above the typing limit as well, here from eleven characters to ten.
        stored.model.deleteLast();
        QCOMPARE(stored.model.text(), u"1234#56789"_s);
        QCOMPARE(stored.signals_(), u"s"_s);
        // Clearing a text gives the medium impact, so that signal does not stand for refusal
        // alone. Deleting one character gives the selection click.
        stored.model.clear();
        QCOMPARE(stored.model.text(), QString());
        QCOMPARE(stored.signals_(), u"sm"_s);
        QCOMPARE(stored.model.spokenValue(), u"未输入"_s);
    }

    void submit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::addRow("valid") << u"9#312"_s << QString();
        // Three digits for the building and five for the room are the upper bounds. With the hash
        // that makes nine characters, exactly what typing allows.
        QTest::addRow("longest") << u"999#99999"_s << QString();
        QTest::addRow("shortest") << u"1#0"_s << QString();
        // An empty text has its own message; the other invalid texts share the one that explains
        // the pattern.
        QTest::addRow("empty") << QString() << kEmptyError;
        QTest::addRow("building of four digits") << u"1234#5"_s << kPatternError;
        QTest::addRow("no room") << u"9#"_s << kPatternError;
        QTest::addRow("no building") << u"#312"_s << kPatternError;
        QTest::addRow("no hash") << u"9312"_s << kPatternError;
        QTest::addRow("room of six digits") << u"1#123456"_s << kPatternError;
        QTest::addRow("two hashes") << u"1#2#3"_s << kPatternError;
        // Becomes "1234#567890" on loading, which breaks both bounds. It is shown in full but
        // cannot be submitted as it stands.
        QTest::addRow("eleven from storage") << u"1234号楼567890"_s << kPatternError;
    }
    void submit()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        Keypad keypad(text);
        // Read back from the model, because loading may already have rewritten the row's text.
        // Submit must neither change this form nor send a different one.
        const QString before = keypad.model.text();
        keypad.model.submit();
        QCOMPARE(keypad.model.error(), error);
        QCOMPARE(keypad.model.text(), before);
        if (error.isEmpty()) {
            QCOMPARE(keypad.submitted.size(), 1);
            QCOMPARE(keypad.submitted.at(0).at(0).toString(), before);
            QCOMPARE(keypad.signals_(), QString());
            // Without an error the hint shows the guidance; with one, the error takes its place.
            QCOMPARE(keypad.model.hint(), u"楼号 # 房间号，例如 9#312"_s);
        } else {
            QCOMPARE(keypad.submitted.size(), 0);
            QCOMPARE(keypad.signals_(), u"m"_s);
            QCOMPARE(keypad.model.hint(), error);
        }
    }

    // The error stays through refused keystrokes and goes with the next accepted one.
    void errorGoesWithTheNextAcceptedKey_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("clears");
        QTest::addRow("digit") << u"9#"_s << u"type 3"_s << true;
        QTest::addRow("refused hash") << u"9#"_s << u"type #"_s << false;
        QTest::addRow("delete") << u"9#"_s << u"delete"_s << true;
        QTest::addRow("clear") << u"9#"_s << u"clear"_s << true;
        // An action that changes nothing does not count as accepted, so deleting from an empty
        // text leaves the error standing.
        QTest::addRow("delete on empty") << QString() << u"delete"_s << false;
        QTest::addRow("refused hash on empty") << QString() << u"type #"_s << false;
    }
    void errorGoesWithTheNextAcceptedKey()
    {
        QFETCH(QString, initial);
        QFETCH(QString, action);
        QFETCH(bool, clears);
        Keypad keypad(initial);
        // Each initial text has to fail here, "9#" for its missing room and the empty one for
        // being empty; otherwise there would be no error to clear.
        keypad.model.submit();
        QVERIFY(!keypad.model.error().isEmpty());
        // The action column holds either a command word or "type " and a key. The prefix is five
        // characters long, so mid(5) of "type 3" is "3".
        if (action.startsWith(u"type "_s))
            keypad.model.type(action.mid(5));
        else if (action == u"delete"_s)
            keypad.model.deleteLast();
        else
            keypad.model.clear();
        QCOMPARE(keypad.model.error().isEmpty(), clears);
    }

    void hardwareKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("submits");
        QTest::addRow("digit") << int(Qt::Key_4) << u"4"_s << true << u"9#3124"_s << 0;
        // The return value tells whether the keypad consumed the key, not whether the text
        // changed. A second hash is refused yet still counts as handled.
        QTest::addRow("hash refused but handled") << int(Qt::Key_NumberSign) << u"#"_s << true << u"9#312"_s << 0;
        QTest::addRow("backspace") << int(Qt::Key_Backspace) << u"\b"_s << true << u"9#31"_s << 0;
        QTest::addRow("enter") << int(Qt::Key_Return) << u"\r"_s << true << u"9#312"_s << 1;
        QTest::addRow("numeric pad enter") << int(Qt::Key_Enter) << u"\r"_s << true << u"9#312"_s << 1;
        QTest::addRow("letter") << int(Qt::Key_A) << u"a"_s << false << u"9#312"_s << 0;
        // The key code is 0, so only the text could identify the key, and a full-width digit is
        // not taken for an ASCII one.
        QTest::addRow("full-width digit") << 0 << u"４"_s << false << u"9#312"_s << 0;
        QTest::addRow("tab") << int(Qt::Key_Tab) << u"\t"_s << false << u"9#312"_s << 0;
    }
    void hardwareKeys()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(bool, handled);
        QFETCH(QString, after);
        QFETCH(int, submits);
        // The starting room is valid, so an enter key leads to a submitted signal and not to an
        // error.
        Keypad keypad(u"9#312"_s);
        QCOMPARE(keypad.model.handleKey(key, text), handled);
        QCOMPARE(keypad.model.text(), after);
        QCOMPARE(keypad.submitted.size(), submits);
    }
};

QIHE_TEST_GUILESS_MAIN(RoomKeypadTest)
#include "tst_room_keypad.moc"
