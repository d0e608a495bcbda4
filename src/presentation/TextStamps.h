#pragma once

#include "FadeCoverage.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdlib>
#include <list>
#include <memory>
#include <vector>

// Text rendered once and stamped again in any colour. A fade redraws the same caption at every step
// in a new colour, and Qt draws caption-sized glyphs from their outlines each time: a stamp keeps
// the glyphs' coverage, so a step only blends it in the colour of the moment. Stamps are kept for the most recent
// texts, up to BudgetPixels bytes (coverage and runs) for each pixel of the target (never more than MaxBytes in all): a
// step draws the lines of at most two captions, whose stamps, margins included, cover the target about once,
// while older captions are not drawn again and give way. A stamp holds only the part of the text that can
// reach the clip, so a text far larger than the image (a huge font, a very long line) costs no more memory
// than two bytes for each pixel of the clip.
class TextStamps {
public:
    static constexpr qsizetype BudgetPixels = 2;
    static constexpr qsizetype MaxBytes = 64 * 1024 * 1024;

    // Draws text as QPainter::drawText(box, flags, text) would in font and colour, on target (a
    // 32-bit RGB image), touching no pixel outside clip. Returns the area it may have changed: the
    // glyphs' whole ink, however far it reaches past the box. A recorder is told of the glyphs' coverage.
    QRect draw(QImage& target, const QRect& clip, const QFont& font, const QRect& box, int flags, const QString& text,
               QRgb colour, CoverageRecorder* recorder = nullptr);

    // Where the glyphs' ink lies relative to the top-left corner of the box text is drawn in with
    // flags (stacked marks and deep descenders reach far past it). Kept for the recent texts: a fade
    // draws one at every step.
    QRect inkExtent(const QFont& font, int flags, const QString& text);

    // The bytes the stamps kept hold (their coverage and runs).
    qsizetype bytes() const { return m_bytes; }
    // Gives back the stamps used least recently, all but keptStamps of them, until the rest hold
    // no more than budget bytes; and the room stamps are drawn in when it alone is larger.
    void trim(qsizetype budget, std::size_t keptStamps = 0);

private:
    // The glyphs' coverage, one byte a pixel, drawn over a window of the text's box grown by a margin
    // all round and kept where the glyphs drew (ink, relative to the box's top-left corner, like the
    // window): a line's window at 4K is tens of times the pixels its glyphs cover.
    // And, row by row, the runs of pixels the glyphs cover, each either wholly (solid) or every pixel
    // in part: a step writes those alone and never reads the empty bytes between the glyphs again.
    // Kept only where they take no more room than the coverage (large glyphs): small text, or glyphs
    // of many fine strokes, is drawn by scanning its coverage.
    struct Span {
        quint32 start : 31; // from the ink's left edge
        quint32 solid : 1;
        quint32 length;
    };
    struct Stamp {
        QImage coverage;
        QRect ink;
        std::vector<Span> spans;
        std::vector<quint32> rowSpans; // the first span of each row, and one past the last row's; or none

        qsizetype bytes() const {
            return coverage.sizeInBytes() + qsizetype(spans.size() * sizeof(Span) + rowSpans.size() * sizeof(quint32));
        }
    };

    const Stamp& stamp(const QFont& font, const QSize& size, const QRect& window, int flags, const QString& text,
                       qsizetype budget);
    static void findSpans(Stamp& made);
    // A 32-bit image of the size over room kept from one stamp to the next, all transparent: Qt
    // draws glyphs in 32 bits, and a line's window at 4K is tens of MiB, which allocated and cleared
    // afresh for each new line cost more than drawing its glyphs. What a stamp draws there it clears.
    QImage drawingRoom(QSize size);

    QHash<QString, QRect> m_inkExtents;
    struct FreeRoom {
        void operator()(uchar* room) const { std::free(room); }
    };
    std::unique_ptr<uchar[], FreeRoom> m_drawingRoom;
    qsizetype m_drawingRoomBytes = 0;

    QHash<QString, std::list<std::pair<QString, Stamp>>::iterator> m_index;
    std::list<std::pair<QString, Stamp>> m_recent; // most recently used first
    qsizetype m_bytes = 0;
};
