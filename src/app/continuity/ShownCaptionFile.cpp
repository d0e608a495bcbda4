/*
 * Encodes and decodes the shown-caption file. Encode writes the fourteen TextFields, the shown
 * column, each column's language and the overall brightness as one compact JSON line, then appends
 * the shown column's text as raw UTF-8 with its byte count in the record. Decode splits at the
 * first line break, checks kind and version, and reads the record back through the same table. It
 * accepts the text only when its length equals that count. Any doubt about the bytes gives no
 * caption rather than a partial one.
 */
#include "ShownCaptionFile.h"

#include "captions/CaptionAttributes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLatin1StringView>
#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace ShownCaptionFile {

namespace {

const QString Kind = u"veltrinox-lcd shown caption"_s;
constexpr int Version = 1;

constexpr QLatin1StringView KindKey("kind");
constexpr QLatin1StringView VersionKey("version");
constexpr QLatin1StringView OverallBrightnessKey("overallBrightness");
constexpr QLatin1StringView CaptionKey("caption");
constexpr QLatin1StringView ColumnsKey("columns");
constexpr QLatin1StringView LanguageKey("language");
constexpr QLatin1StringView ShownColumnKey("shownColumn");
constexpr QLatin1StringView TextBytesKey("shownTextBytes");
constexpr char EndOfRecord = '\n'; // never in compact JSON, where line breaks in texts are escaped

// The record's fields and their names in the file, one table for writing and reading; each is
// written as text.
const std::array<std::pair<QLatin1StringView, CaptionAttributes::Field>, 14> TextFields{{
    {"fontName"_L1, &TCaptions::FontName},
    {"size"_L1, &TCaptions::Size},
    {"act"_L1, &TCaptions::Act},
    {"cue"_L1, &TCaptions::Cue},
    {"scene"_L1, &TCaptions::Scene},
    {"colour"_L1, &TCaptions::Colour},
    {"backColour"_L1, &TCaptions::BackColour},
    {"comment"_L1, &TCaptions::Comment},
    {"justification"_L1, &TCaptions::Justification},
    {"vertJust"_L1, &TCaptions::VertJust},
    {"brightness"_L1, &TCaptions::Brightness},
    {"inEffect"_L1, &TEffect::InEffect},
    {"outEffect"_L1, &TEffect::OutEffect},
    {"speed"_L1, &TEffect::Speed},
}};

// A text member of the file: absent reads as empty, anything but text is a damaged file.
bool readText(const QJsonObject& object, QLatin1StringView key, QString& text) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) {
        text.clear();
        return true;
    }
    // Null, numbers and other kinds fail the whole read rather than being read as empty.
    if (!value.isString())
        return false;
    text = value.toString();
    return true;
}

bool readColumns(const QJsonValue& value, TCaptions& caption) {
    // The count must be exactly CaptionColumnCount; a non-array is refused by the isArray test.
    const QJsonArray columns = value.toArray();
    if (!value.isArray() || columns.size() != CaptionColumnCount)
        return false;
    for (int index = 0; index < CaptionColumnCount; ++index) {
        const QJsonValue column = columns.at(index);
        if (!column.isObject())
            return false;
        // Only languages are read here; the columns' texts stay empty, and Decode fills in the
        // shown one.
        if (!readText(column.toObject(), LanguageKey, caption.Caption[std::size_t(index)].Language))
            return false;
    }
    return true;
}

// A whole number in 0..limit, or nothing.
std::optional<qint64> readCount(const QJsonValue& value, qint64 limit) {
    // Rejects non-numbers, negatives, values above limit and fractions: 2.5 fails because
    // qint64(2.5) is 2. The limit test comes before the cast, so the cast never sees an
    // out-of-range number.
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number < 0 || number > double(limit) || number != double(qint64(number)))
        return std::nullopt;
    return qint64(number);
}

std::optional<TCaptions> readCaption(const QJsonObject& object) {
    TCaptions caption;
    for (const auto& [key, field] : TextFields) {
        QString text;
        if (!readText(object, key, text))
            return std::nullopt;
        // Each text becomes its field through CaptionAttributes, mirroring how Encode wrote it
        // with fieldText.
        CaptionAttributes::setField(caption, field, CaptionAttributes::readField(field, text));
    }
    const std::optional<qint64> column = readCount(object.value(ShownColumnKey), CaptionColumnCount - 1);
    if (!column)
        return std::nullopt;
    caption.LanguageIndex = qint32(*column);
    if (!readColumns(object.value(ColumnsKey), caption))
        return std::nullopt;
    return caption;
}

} // namespace

QByteArray Encode(const ShownCaption& shown) {
    const TCaptions& caption = shown.caption;
    QJsonObject record;
    for (const auto& [key, field] : TextFields)
        record.insert(key, CaptionAttributes::fieldText(caption, field));
    // Clamped so that a stray LanguageIndex still names a real column; Decode then puts the text
    // back into that clamped column.
    const int shownColumn = std::clamp(caption.LanguageIndex, 0, CaptionColumnCount - 1);
    record.insert(ShownColumnKey, shownColumn);
    QJsonArray columns;
    for (const TCaption& column : caption.Caption)
        columns.append(QJsonObject{{LanguageKey, column.Language}});
    record.insert(ColumnsKey, columns);
    const QByteArray text = caption.Caption[std::size_t(shownColumn)].Text.toUtf8();
    // The byte count is stored, not the character count, because Decode measures the tail in
    // bytes.
    record.insert(TextBytesKey, qint64(text.size()));
    const QJsonObject file{{KindKey, Kind},
                           {VersionKey, Version},
                           {OverallBrightnessKey, shown.overallBrightness.text()},
                           {CaptionKey, record}};
    // This single line break is the boundary Decode looks for; the text after it may hold line
    // breaks of its own.
    return QJsonDocument(file).toJson(QJsonDocument::Compact) + EndOfRecord + text;
}

std::optional<ShownCaption> Decode(const QByteArray& bytes) {
    const qsizetype recordEnd = bytes.indexOf(EndOfRecord);
    // The size limit is checked before any parsing, so an oversized input is never parsed.
    if (bytes.size() > MaxBytes || recordEnd < 0)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.left(recordEnd), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject file = document.object();
    // A record of another kind or version, or one without an object under "caption", is refused
    // before any field is read.
    if (file.value(KindKey) != Kind || file.value(VersionKey) != Version || !file.value(CaptionKey).isObject())
        return std::nullopt;
    ShownCaption shown;
    QString overallBrightness;
    if (!readText(file, OverallBrightnessKey, overallBrightness))
        return std::nullopt;
    shown.overallBrightness = OverallBrightnessWord::read(overallBrightness);
    const QJsonObject record = file.value(CaptionKey).toObject();
    std::optional<TCaptions> caption = readCaption(record);
    // A file cut short, or with more after the text, is damaged.
    const qint64 textBytes = bytes.size() - recordEnd - 1;
    // readCount gives nothing for a bad or missing count, which never equals a byte length, so
    // that case fails too; for example, a 10-byte tail needs shownTextBytes 10.
    if (!caption || readCount(record.value(TextBytesKey), MaxBytes) != textBytes)
        return std::nullopt;
    shown.caption = std::move(*caption);
    // LanguageIndex was bounded by readCount in readCaption, so this index is within the columns.
    shown.caption.Caption[std::size_t(shown.caption.LanguageIndex)].Text =
        QString::fromUtf8(bytes.constData() + recordEnd + 1, textBytes);
    return shown;
}

} // namespace ShownCaptionFile
