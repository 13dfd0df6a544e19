/*
 * Feeds HTML fragments to schoolNoticeText and compares the plain text that comes back. Qt Test
 * runs lines once for each row that lines_data adds, so a new case needs just a new row with the
 * fragment and its expected text. The rows fix where a line break appears, which blanks collapse
 * and which content is dropped. deepNesting stands apart because its fragment is built in code.
 */
#include "features/campus/domain/school_notice_text.h"
#include "support/test_main.h"

#include <QTest>

using namespace qihe::campus;

// The plain lines of the school's HTML notice fragments.
class TestSchoolNoticeText : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void lines_data()
    {
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<QString>("text");
        QTest::addRow("empty") << "" << "";
        QTest::addRow("blanks only") << " \n\t " << "";
        QTest::addRow("plain text") << "电费充值请在22:00前完成" << "电费充值请在22:00前完成";
        QTest::addRow("two paragraphs") << "<p>第一段</p><p>第二段</p>" << "第一段\n第二段";
        QTest::addRow("no-break space entity") << "单次&nbsp;充值" << "单次 充值";
        // Two entities, a space and a literal U+00A0 make four blanks in a row, and they come out
        // as one ordinary space.
        QTest::addRow("no-break space runs") << "单次&nbsp;&nbsp; \u00a0充值" << "单次 充值";
        QTest::addRow("br between words") << "充值<br>到账" << "充值\n到账";
        QTest::addRow("self-closed br") << "充值<br/>到账" << "充值\n到账";
        QTest::addRow("script vanishes") << "<p>提示</p><script>alert('x')</script>" << "提示";
        QTest::addRow("style vanishes") << "<style>p{color:red}</style>提示" << "提示";
        QTest::addRow("template vanishes") << "<template><p>隐藏</p></template>提示" << "提示";
        QTest::addRow("comment vanishes") << "充<!-- 注释 -->值" << "充值";
        QTest::addRow("blank lines and padding") << "<p>  </p>\n<div>\u3000 甲 </div><p></p><p> 乙\u3000</p>" << "甲\n乙";
        QTest::addRow("source line breaks are blanks") << "第一行\n第二行" << "第一行 第二行";
        QTest::addRow("inline elements join") << "<span>余额</span><b>不足</b>时<a href=\"#\">充值</a>" << "余额不足时充值";
        QTest::addRow("list items") << "<ul><li>一</li><li>二</li></ul>" << "一\n二";
        QTest::addRow("headings") << "<h1>标题</h1>正文<h3>附注</h3>" << "标题\n正文\n附注";
        QTest::addRow("entities decoded") << "&lt;注意&gt; &amp; &#x5145;&#20540;" << "<注意> & 充值";
        QTest::addRow("unclosed tags closed") << "<p>甲<p>乙<div>丙" << "甲\n乙\n丙";
        QTest::addRow("zero-width space removed") << "充\u200b值" << "充值";
        // A leading mark is trimmed away like other blanks, while one between words becomes a
        // space. The zero-width space in the row above leaves nothing behind.
        QTest::addRow("byte-order mark is white space") << "\ufeff充\ufeff值" << "充 值";
        QTest::addRow("table cells are not blocks") << "<table><tr><td>甲</td><td>乙</td></tr></table>" << "甲乙";
        QTest::addRow("not html") << "a < b && c > d" << "a < b && c > d";
    }
    // clang-format on

    void lines()
    {
        QFETCH(QString, fragment);
        QFETCH(QString, text);
        QCOMPARE(schoolNoticeText(fragment), text);
    }

    void deepNesting()
    {
        // A hostile fragment nested far deeper than any notice must not exhaust the stack.
        const int depth = 20000;
        // The text sits inside 20000 open elements, so a conversion that recursed once per level
        // would need 20000 nested calls here.
        const QString fragment = QStringLiteral("<div>").repeated(depth) + QStringLiteral("深")
            + QStringLiteral("</div>").repeated(depth);
        QCOMPARE(schoolNoticeText(fragment), QStringLiteral("深"));
    }
};

QIHE_TEST_GUILESS_MAIN(TestSchoolNoticeText)
#include "tst_school_notice_text.moc"
