// The captcha picture from the backend's data URI to the image the login page shows.

#include "features/auth/domain/login_captcha_challenge.h"
#include "features/auth/presentation/captcha_image.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTest>

using namespace qihe;
using namespace qihe::auth;

namespace {

// A fixed issue time, passed to fromJson next to the lifetime of 120 seconds, keeps the wall clock
// out of these tests.
const async::Instant kNow {std::chrono::seconds(1'800'000'000)};

// A 1×1 GIF (the image plug-ins read GIF but cannot write it).
const char kGifBase64[] = "R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7";

// Paints a one-colour picture and encodes it in memory. The default 96 by 40 is the size the
// decoding rows expect back.
QByteArray encoded(const char *format, int width = 96, int height = 40)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // QVERIFY2 expands to a bare return and so cannot be used in a function that returns a value.
    // qFatal ends the run instead, so a format that cannot be written is not mistaken for a
    // decoding failure.
    if (!writer.write(image))
        qFatal("cannot write %s: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

QString dataUri(const char *mediaType, const QByteArray &bytes)
{
    return QStringLiteral("data:%1;base64,%2")
        .arg(QLatin1String(mediaType), QString::fromLatin1(bytes.toBase64()));
}

Json details(const QString &image)
{
    return Json {{"challengeId", "c-1"}, {"image", image.toStdString()}, {"expiresInSeconds", 120}};
}

} // namespace

class TestCaptchaImage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // JPEG and GIF come with Qt's GUI package; WebP needs qt6-image-formats-plugins.
        const QList<QByteArray> formats = QImageReader::supportedImageFormats();
        for (const char *format : {"png", "jpeg", "gif", "webp"})
            QVERIFY2(formats.contains(format), format);
    }

    void decoding_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QSize>("size"); // empty: the tile shows its refresh icon

        QTest::addRow("png") << dataUri("image/png", encoded("png")) << QSize(96, 40);
        QTest::addRow("jpeg") << dataUri("image/jpeg", encoded("jpeg")) << QSize(96, 40);
        QTest::addRow("webp") << dataUri("image/webp", encoded("webp")) << QSize(96, 40);
        QTest::addRow("gif") << QStringLiteral("data:image/gif;base64,%1").arg(QLatin1String(kGifBase64))
                             << QSize(1, 1);
        QTest::addRow("media type in capitals") << dataUri("IMAGE/PNG", encoded("png")) << QSize(96, 40);
        // Each plus sign in the base64 text is written as %2B, so percent escapes have to be
        // undone before the base64 is decoded.
        QTest::addRow("escaped base64")
            << dataUri("image/png", encoded("png")).replace(u'+', QStringLiteral("%2B")) << QSize(96, 40);
        QTest::addRow("content decides, not the claimed type")
            << dataUri("image/png", encoded("jpeg")) << QSize(96, 40);
        // These bytes pass fromJson, which accepts the declared type, and are turned down by
        // decodeCaptchaImage. The empty QSize() has width and height -1 and is therefore invalid,
        // which decoding() reads as no picture expected.
        QTest::addRow("bitmap under a png label") << dataUri("image/png", encoded("bmp")) << QSize();
        QTest::addRow("svg under a png label")
            << dataUri("image/png", "<svg xmlns='http://www.w3.org/2000/svg' width='9' height='9'/>")
            << QSize();
        // The PNG signature and its header chunk take 33 bytes (8 + 25), so the first 60 still
        // announce a 96 by 40 picture but the file breaks off after that. A decoder that stopped
        // at the header would let it through.
        QTest::addRow("truncated png") << dataUri("image/png", encoded("png").left(60)) << QSize();
        QTest::addRow("not a picture") << dataUri("image/jpeg", "just some text") << QSize();
    }

    void decoding()
    {
        QFETCH(QString, uri);
        QFETCH(QSize, size);
        // The address goes through the same JSON parsing as a reply, so a row checks the parser
        // and the decoder in turn.
        const LoginCaptchaChallenge challenge = LoginCaptchaChallenge::fromJson(details(uri), kNow);
        const auto image = decodeCaptchaImage(challenge.image());
        QCOMPARE(image.has_value(), size.isValid());
        if (!image)
            return;
        QCOMPARE(image->size(), size);

        // What the page shows: a PNG data URL with the same picture.
        const QString url = pngDataUrl(*image);
        QVERIFY(url.startsWith(QStringLiteral("data:image/png;base64,")));
        // The prefix data:image/png;base64, is 22 characters long (5 + 9 + 8), so mid(22) leaves
        // just the base64 text.
        const QImage shown = QImage::fromData(QByteArray::fromBase64(url.mid(22).toLatin1()), "PNG");
        QCOMPARE(shown.size(), size);
    }

    void refusedDataUris_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addRow("svg media type") << dataUri("image/svg+xml", "<svg/>");
        QTest::addRow("not base64") << QStringLiteral("data:image/png,%89PNG");
        QTest::addRow("bad base64") << QStringLiteral("data:image/png;base64,@@@@");
        QTest::addRow("no content") << QStringLiteral("data:image/png;base64,");
        QTest::addRow("a web address") << QStringLiteral("https://sso.example.edu/captcha.png");
    }

    void refusedDataUris()
    {
        // These never reach the page: the sign-in reply that carries them is refused as a whole.
        QFETCH(QString, uri);
        QVERIFY_THROWS_EXCEPTION(std::exception, LoginCaptchaChallenge::fromJson(details(uri), kNow));
    }

    void noPictureNoUrl()
    {
        // Both conversions report nothing to show by an empty result and do not throw.
        QVERIFY(!decodeCaptchaImage(QByteArray()));
        QVERIFY(pngDataUrl(QImage()).isEmpty());
    }
};

QIHE_TEST_MAIN(TestCaptchaImage)
#include "tst_captcha_image.moc"
