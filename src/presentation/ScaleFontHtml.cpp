/*
 * Rewrites each number after "font-size:" in a caption's HTML to the given percentage of itself,
 * copying every other character as it stands.
 */
#include "ScaleFontHtml.h"

#include "captions/IntegerPrefix.h"

#include <algorithm>

namespace {

constexpr QStringView FontSizeProperty = u"font-size:";
constexpr qsizetype NumberWindow = 8; // the characters after "font-size:" a number is read from

} // namespace

QString ScaleFontHTML(const QString& text, int scale) {
    if (scale == 100)
        return text;
    QString scaled;
    scaled.reserve(text.size());
    qsizetype copiedUpTo = 0;
    // Each search resumes after the number just rewritten, so the text is scanned once from left
    // to right.
    for (qsizetype at = text.indexOf(FontSizeProperty); at >= 0; at = text.indexOf(FontSizeProperty, copiedUpTo)) {
        const qsizetype numberStart = at + FontSizeProperty.size();
        // Clipping the window at the end of the text keeps first() within range when "font-size:"
        // lies near the end.
        const QStringView window =
            QStringView(text).sliced(numberStart).first(std::min(NumberWindow, text.size() - numberStart));
        const IntegerReading number = ReadInteger(window);
        scaled += QStringView(text).sliced(copiedUpTo, numberStart - copiedUpTo);
        // The product is taken in 64 bits so that it does not overflow int, and the division
        // truncates: at scale 150, 20 becomes 30 and 15 becomes 22.
        scaled += QString::number(qint64(scale) * number.value / 100);
        copiedUpTo = numberStart + number.length;
    }
    scaled += QStringView(text).sliced(copiedUpTo);
    return scaled;
}
