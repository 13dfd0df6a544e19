/*
 * Turns a notice's HTML fragment into plain lines of text. gumbo parses it, writeText() walks the
 * tree and writes texts and line breaks, and schoolNoticeText() cleans the result line by line.
 * White space is collapsed twice: per text node, so that line breaks in the source do not become
 * lines, and again per line, where blanks of neighbouring nodes meet.
 */
#include "features/campus/domain/school_notice_text.h"

#include "core/text/white_space.h"

#include <gumbo.h>

#include <QStringList>

#include <memory>
#include <vector>

namespace qihe::campus {

namespace {

constexpr char16_t kLineBreak = u'\n';

bool isWhiteSpaceUnit(QChar c)
{
    return text::isWhiteSpace(c.unicode());
}

// `input` with every run of white space (no-break spaces included) as one blank.
QString collapsed(QStringView input)
{
    QString result;
    result.reserve(input.size());
    // The ends keep their blank, as it may separate words of neighbouring nodes: "a " followed by
    // "b" must not become "ab".
    bool inRun = false;
    for (const QChar c : input) {
        if (isWhiteSpaceUnit(c)) {
            if (!inRun)
                result += u' ';
            inRun = true;
        } else {
            result += c;
            inRun = false;
        }
    }
    return result;
}

bool isSkipped(GumboTag tag)
{
    return tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_TEMPLATE
        || tag == GUMBO_TAG_HEAD;
}

bool isBlock(GumboTag tag)
{
    // Inline tags such as span fall to the default, so their text stays on the current line.
    switch (tag) {
    case GUMBO_TAG_P:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
        return true;
    default:
        return false;
    }
}

// Writes the fragment's nodes in document order. Iterative, so a deeply nested notice cannot
// exhaust the stack: each entry is a node to visit or a line break owed after a block's children.
QString writeText(const GumboNode *root)
{
    struct Step
    {
        const GumboNode *node; // null: the line break that closes a block
    };
    QString out;
    std::vector<Step> pending;
    const auto pushChildren = [&pending](const GumboVector &children) {
        // Children are pushed last to first because the stack hands back the newest entry, which
        // makes the first child come out first. Counting from length down to 1 also keeps the
        // unsigned index from wrapping when there are no children.
        for (unsigned int k = children.length; k > 0; --k)
            pending.push_back({static_cast<const GumboNode *>(children.data[k - 1])});
    };
    pushChildren(root->v.element.children);

    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        const GumboNode *node = step.node;
        if (!node) {
            out += kLineBreak;
            continue;
        }
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            out += collapsed(QString::fromUtf8(node->v.text.text));
            break;
        case GUMBO_NODE_TEMPLATE:
            break;
        case GUMBO_NODE_ELEMENT: {
            const GumboTag tag = node->v.element.tag;
            if (isSkipped(tag))
                break;
            if (tag == GUMBO_TAG_BR) {
                out += kLineBreak;
                break;
            }
            if (isBlock(tag)) {
                // One break is written at once; the closing one is pushed beneath the children and
                // so comes out after all of them. Two paragraphs "a" and "b" thus have two breaks
                // between them, and the empty line is dropped later.
                out += kLineBreak;
                pending.push_back({nullptr});
            }
            pushChildren(node->v.element.children);
            break;
        }
        default: // comments, the document
            break;
        }
    }
    return out;
}

struct OutputDeleter
{
    // The tree must be freed by gumbo with the allocator that made it. The parse options are a
    // copy of the defaults with only the fragment settings changed, so the defaults fit here.
    void operator()(GumboOutput *output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

} // namespace

QString schoolNoticeText(QStringView fragment)
{
    // Declared before the output so that it is destroyed after it: gumbo's nodes keep pointers
    // into this buffer.
    const QByteArray utf8 = fragment.toUtf8();
    GumboOptions options = kGumboDefaultOptions;
    options.fragment_context = GUMBO_TAG_DIV;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    const std::unique_ptr<GumboOutput, OutputDeleter> output(
        gumbo_parse_with_options(&options, utf8.constData(), std::size_t(utf8.size())));
    if (!output || !output->root || output->root->type != GUMBO_NODE_ELEMENT)
        return {};

    QString written = writeText(output->root);
    // Zero-width spaces and byte order marks go before the split, so a line made up of nothing
    // else counts as empty and is left out.
    written.remove(QChar(0x200B));
    written.remove(QChar(0xFEFF));

    QStringList lines;
    for (const QStringView line : QStringView(written).split(kLineBreak)) {
        QString clean = text::trimmed(collapsed(line));
        if (!clean.isEmpty())
            lines.append(std::move(clean));
    }
    return lines.join(kLineBreak);
}

} // namespace qihe::campus
