/*
 * Draws a short text as a PNG in memory: each letter is looked up in a table of pixel glyphs,
 * enlarged and shifted a little up or down, with random lines under and over the letters. A letter
 * and its glyph are tied together only by their position in captchaAlphabet and the table.
 * Colours, shifts and lines come from the global random generator, so pictures of the same answer
 * differ.
 */
#include "captcha_picture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <array>
#include <cstring>
#include <iterator>

namespace qihe::dev_backend {

namespace {

// 5x7 pixel glyphs, one text per row ('#' is ink), in the order of captchaAlphabet.
using Glyph = std::array<const char *, 7>;
constexpr Glyph glyphs[] = {
    {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}, // 3
    {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}, // 4
    {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}, // 5
    {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}, // 7
    {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}, // 9
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}, // A
    {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}, // C
    {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}, // D
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}, // E
    {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}, // F
    {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}, // H
    {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}, // J
    {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}, // K
    {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}, // M
    {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}, // N
    {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}, // P
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}, // R
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}, // T
    {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}, // U
    {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}, // V
    {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}, // W
    {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}, // X
    {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}, // Y
};
// Stops the build when a letter has no glyph or the reverse; the - 1 leaves out the closing null
// character. Only the counts are compared, so a wrong order would compile and draw wrong letters.
static_assert(std::size(glyphs) == sizeof(captchaAlphabet) - 1);

constexpr int scale = 4; // screen pixels per glyph pixel
// A glyph 20 pixels wide and a gap of 6. Four letters make a picture of 2 * 8 + 4 * 26 = 120 by 44
// pixels.
constexpr int cellWidth = 5 * scale + 6;
constexpr int margin = 8;
constexpr int height = 7 * scale + 2 * margin;

const Glyph *glyphFor(char letter)
{
    const char *found = std::strchr(captchaAlphabet, letter);
    // strchr also finds the closing null character, so '\0' would give an index one past the last
    // glyph.
    if (letter == '\0' || !found)
        return nullptr;
    return &glyphs[found - captchaAlphabet];
}

} // namespace

QByteArray captchaPicture(const std::string &answer)
{
    auto *random = QRandomGenerator::global();
    QImage image(2 * margin + int(answer.size()) * cellWidth, height, QImage::Format_RGB32);
    image.fill(QColor(0xf2, 0xf4, 0xf7));

    QPainter painter(&image);
    // Faint lines behind the letters, a few darker ones across them.
    const auto line = [&](int alpha) {
        painter.setPen(QPen(
            QColor(random->bounded(60, 160), random->bounded(60, 160), random->bounded(60, 160), alpha), 1));
        painter.drawLine(random->bounded(image.width()), random->bounded(image.height()),
            random->bounded(image.width()), random->bounded(image.height()));
    };
    for (int i = 0; i < 8; ++i)
        line(70);

    int x = margin;
    for (const char letter : answer) {
        const QColor ink(random->bounded(20, 90), random->bounded(20, 90), random->bounded(60, 130));
        // The upper limit is exclusive, so the shift is -4 to 4 and top is 4 to 12. The 28 pixel
        // glyph then ends at 40 at most, inside the height of 44.
        const int top = margin + random->bounded(-margin / 2, margin / 2 + 1);
        if (const Glyph *glyph = glyphFor(letter)) {
            for (int row = 0; row < 7; ++row) {
                for (int column = 0; column < 5; ++column) {
                    if ((*glyph)[row][column] == '#')
                        painter.fillRect(x + column * scale, top + row * scale, scale, scale, ink);
                }
            }
        }
        // Also moves on after a letter without a glyph, which leaves a blank cell.
        x += cellWidth;
    }
    for (int i = 0; i < 3; ++i)
        line(160);
    // Painting must be finished before the image is saved.
    painter.end();

    QByteArray png;
    // The buffer writes straight into png, which is declared first so that it outlives the buffer.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace qihe::dev_backend
