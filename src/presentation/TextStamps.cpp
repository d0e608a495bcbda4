#include "TextStamps.h"

#include "CanvasFont.h"
#include "LongText.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cstring>

namespace {

QString stampKey(const QFont& font, const QSize& size, const QRect& window, int flags, const QString& text) {
    return FontKey(font) + u'\x1f' + QString::number(flags) + u'\x1f' + QString::number(size.width()) + u'x' +
           QString::number(size.height()) + u'\x1f' + QString::number(window.x()) + u',' + QString::number(window.y()) +
           u',' + QString::number(window.width()) + u'x' + QString::number(window.height()) + u'\x1f' + text;
}

// How far the glyphs of text must move down so that its baseline lies at the font's own ascent below
// the top of its box. Qt places a line by the tallest ascent of the fonts it draws with, so a character
// from a fallback font with a taller ascent (CJK, Arabic) would push the whole line down, off its box.
// Text in the font alone does not move.
qreal baselineShift(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? QFontMetricsF(font).ascent() - line.ascent() : 0;
}

// Whether any of count pixels from the first is not transparent, thirty-two bytes at a time.
bool anyInk(const QRgb* pixels, int count) {
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        quint64 words[4];
        std::memcpy(words, pixels + x, sizeof words);
        if ((words[0] | words[1] | words[2] | words[3]) != 0)
            return true;
    }
    for (; x < count; ++x) {
        if (pixels[x] != 0)
            return true;
    }
    return false;
}

// The bounding rectangle of the pixels drawn on a transparent image: a line's glyphs cover a small
// part of the window they are drawn in.
QRect InkedPart(const QImage& glyphs) {
    QRect inked;
    for (int y = 0; y < glyphs.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(glyphs.constScanLine(y));
        if (!anyInk(row, glyphs.width()))
            continue;
        int left = 0;
        while (row[left] == 0)
            ++left;
        int right = glyphs.width() - 1;
        while (row[right] == 0)
            --right;
        inked |= QRect(left, y, right - left + 1, 1);
    }
    return inked;
}

// Writes count copies of pixel from to on, four at a time: a large glyph's solid runs are a few
// dozen pixels, which a loop of single pixels writes several times slower.
void fillPixels(QRgb* to, int count, QRgb pixel) {
    const QRgb four[4] = {pixel, pixel, pixel, pixel};
    int x = 0;
    for (; x + 4 <= count; x += 4)
        std::memcpy(to + x, &four, sizeof four);
    for (; x < count; ++x)
        to[x] = pixel;
}

} // namespace

const TextStamps::Stamp& TextStamps::stamp(const QFont& font, const QSize& size, const QRect& window, int flags,
                                           const QString& text, qsizetype budget) {
    const QString key = stampKey(font, size, window, flags, text);
    if (const auto found = m_index.find(key); found != m_index.end()) {
        m_recent.splice(m_recent.begin(), m_recent, found.value());
        return m_recent.front().second;
    }

    // Of a long text only the part that reaches the window is drawn, where it lies in the whole.
    const QFontMetrics metrics(font);
    const auto measure = [&](QStringView piece) {
        return metrics.boundingRect(QRect(0, 0, 0, 0), flags, piece.toString()).width();
    };
    const int slack = size.height(); // glyphs reaching past their advance
    const TextPart part =
        TextPartReaching(text, qint64(window.left()) - slack, qint64(window.right()) + slack, measure);

    QImage glyphs = drawingRoom(window.size());
    QPainter painter(&glyphs);
    painter.translate(qreal(part.left - window.left()), baselineShift(font, part.text) - window.top());
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(QPoint(0, 0), size), flags, part.text);
    painter.end();
    const QRect inked = InkedPart(glyphs);
    Stamp made{QImage(inked.size(), QImage::Format_Alpha8), inked.translated(window.topLeft()), {}, {}};
    for (int y = inked.top(); y <= inked.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(glyphs.scanLine(y)) + inked.left();
        uchar* coverage = made.coverage.scanLine(y - inked.top());
        for (int x = 0; x < inked.width(); ++x)
            coverage[x] = uchar(qAlpha(row[x]));
        std::memset(row, 0, std::size_t(inked.width()) * sizeof(QRgb)); // the room stays transparent
    }
    findSpans(made);
    m_bytes += made.bytes();
    m_recent.emplace_front(key, std::move(made));
    m_index.insert(key, m_recent.begin());
    trim(budget, 1);
    return m_recent.front().second;
}

void TextStamps::findSpans(Stamp& made) {
    const qsizetype room = made.coverage.sizeInBytes();
    const auto tooMany = [&] { return qsizetype(made.spans.size() * sizeof(Span)) > room; };
    made.rowSpans.reserve(std::size_t(made.ink.height()) + 1);
    for (int y = 0; y < made.ink.height() && !tooMany(); ++y) {
        const uchar* coverage = made.coverage.constScanLine(y);
        made.rowSpans.push_back(quint32(made.spans.size()));
        for (int x = 0; x < made.ink.width();) {
            if (coverage[x] == 0) {
                ++x;
                continue;
            }
            const bool solid = coverage[x] == 255;
            const int start = x;
            while (x < made.ink.width() && coverage[x] != 0 && (coverage[x] == 255) == solid)
                ++x;
            made.spans.push_back({quint32(start), solid, quint32(x - start)});
        }
    }
    made.rowSpans.push_back(quint32(made.spans.size()));
    if (tooMany()) {
        made.spans = {};
        made.rowSpans = {};
    }
    made.spans.shrink_to_fit();
}

QImage TextStamps::drawingRoom(QSize size) {
    const qsizetype bytesPerLine = qsizetype(size.width()) * qsizetype(sizeof(QRgb));
    const qsizetype bytes = bytesPerLine * size.height();
    if (bytes > m_drawingRoomBytes) {
        m_drawingRoom.reset();
        m_drawingRoom.reset(static_cast<uchar*>(std::calloc(std::size_t(bytes), 1)));
        if (!m_drawingRoom)
            throw std::bad_alloc();
        m_drawingRoomBytes = bytes;
    }
    return QImage(m_drawingRoom.get(), size.width(), size.height(), bytesPerLine, QImage::Format_ARGB32_Premultiplied);
}

QRect TextStamps::inkExtent(const QFont& font, int flags, const QString& text) {
    const QString key = FontKey(font) + u'\x1f' + QString::number(flags) + u'\x1f' + text;
    if (const auto found = m_inkExtents.constFind(key); found != m_inkExtents.cend())
        return found.value();

    // The bounds of the glyphs as laid out on one line from the box's top-left corner; a long text
    // is laid out piece by piece, each where it lies in the whole.
    QRectF ink;
    qreal x = 0;
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = text.size() <= TextPieceLength ? text.size() : NextTextPieceEnd(text, start);
        QTextLayout layout(text.sliced(start, end - start), font);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        const qreal shift = line.isValid() ? QFontMetricsF(font).ascent() - line.ascent() : 0;
        for (const QGlyphRun& run : layout.glyphRuns())
            ink |= run.boundingRect().translated(std::min<qreal>(x, 1 << 29), shift);
        x += line.isValid() ? line.horizontalAdvance() : 0;
        start = end;
    }
    if (m_inkExtents.size() >= 256)
        m_inkExtents.clear();
    m_inkExtents.insert(key, ink.toAlignedRect());
    return ink.toAlignedRect();
}

QRect TextStamps::draw(QImage& target, const QRect& clip, const QFont& font, const QRect& box, int flags,
                       const QString& text, QRgb colour, CoverageRecorder* recorder) {
    if (text.isEmpty() || box.isEmpty())
        return {};
    // Glyphs may reach past their box (italics, accents, stacked marks): a margin and their ink
    // keep them.
    const int margin = std::max(box.height() / 2, 1);
    const QRect reach = QRect(QPoint(0, 0), box.size()).adjusted(-margin, -margin, margin, margin) |
                        inkExtent(font, flags, text).adjusted(-1, -1, 1, 1);
    const QRect area = reach.translated(box.topLeft()).intersected(clip).intersected(target.rect());
    if (area.isEmpty())
        return {};
    const qsizetype budget = std::min(BudgetPixels * target.width() * target.height(), MaxBytes);
    const Stamp& glyphs = stamp(font, box.size(), area.translated(-box.topLeft()), flags, text, budget);
    const QRect inked = glyphs.ink.translated(box.topLeft());
    const QRgb opaque = colour | 0xFF000000;
    const quint32 red = qRed(colour), green = qGreen(colour), blue = qBlue(colour);
    // The colour over what lies there, as much as the glyph covers, rounded.
    const auto blend = [&](QRgb& pixel, quint32 a) {
        const auto mix = [a](quint32 over, quint32 below) { return (over * a + below * (255 - a) + 127) / 255; };
        pixel = qRgb(int(mix(red, quint32(qRed(pixel)))), int(mix(green, quint32(qGreen(pixel)))),
                     int(mix(blue, quint32(qBlue(pixel)))));
    };
    // The bits (QImage::scanLine would check each row), once for the whole stamp.
    uchar* const bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    for (int y = inked.top(); y <= inked.bottom(); ++y) {
        const int line = y - inked.top();
        const uchar* coverage = glyphs.coverage.constScanLine(line);
        QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride) + inked.left();
        if (!glyphs.rowSpans.empty()) {
            for (quint32 i = glyphs.rowSpans[std::size_t(line)]; i < glyphs.rowSpans[std::size_t(line) + 1]; ++i) {
                const Span& span = glyphs.spans[i];
                const int end = int(span.start + span.length);
                if (span.solid) {
                    fillPixels(row + span.start, end - int(span.start), opaque);
                    continue;
                }
                for (int x = int(span.start); x < end; ++x)
                    blend(row[x], coverage[x]);
            }
            continue;
        }
        for (int x = 0; x < inked.width(); ++x) {
            // Most of a stamp is empty or solid: eight pixels of either are passed or filled at once.
            if (x + 8 <= inked.width()) {
                quint64 eight;
                std::memcpy(&eight, coverage + x, sizeof eight);
                if (eight == 0 || eight == ~quint64(0)) {
                    if (eight != 0)
                        fillPixels(row + x, 8, opaque);
                    x += 7;
                    continue;
                }
            }
            const quint32 a = coverage[x];
            if (a == 255)
                row[x] = opaque;
            else if (a != 0)
                blend(row[x], a);
        }
    }
    if (recorder)
        recorder->stamp(glyphs.coverage, inked, colour);
    return inked;
}

void TextStamps::trim(qsizetype budget, std::size_t keptStamps) {
    while (m_bytes > budget && m_recent.size() > keptStamps) {
        m_bytes -= m_recent.back().second.bytes();
        m_index.remove(m_recent.back().first);
        m_recent.pop_back();
    }
    if (m_drawingRoomBytes > budget) {
        m_drawingRoom.reset();
        m_drawingRoomBytes = 0;
    }
}
