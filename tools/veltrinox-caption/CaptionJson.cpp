/*
 * Serializes a parsed caption document's state to compact JSON bytes for inspection.
 * InspectionJson drives a JsonWriter, which appends to one buffer and uses two flags to decide
 * where commas go. writeRecord emits each caption record with a fixed key order, so the output
 * layout is the same from run to run.
 */
#include "CaptionJson.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Returns 0 for characters that have no two-character JSON escape, and string() treats that 0 as
// false.
char shortEscape(char16_t c) {
    switch (c) {
    case u'\b':
        return 'b';
    case u'\f':
        return 'f';
    case u'\n':
        return 'n';
    case u'\r':
        return 'r';
    case u'\t':
        return 't';
    default:
        return 0;
    }
}

// A compact JSON writer that keeps keys in the order they are written.
class JsonWriter {
public:
    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    // The name is escaped like any string; setting m_afterKey makes the next value or open skip
    // the comma.
    void key(const char* name) {
        separate();
        string(QString::fromLatin1(name));
        m_out += ':';
        m_afterKey = true;
    }

    void value(const QString& text) {
        separate();
        string(text);
    }
    void value(bool flag) {
        separate();
        m_out += flag ? "true" : "false";
    }
    void value(qint32 number) {
        separate();
        m_out += QByteArray::number(number);
    }

    // Moves the buffer out rather than copying it, so call it after the outermost container is
    // closed.
    QByteArray take() { return std::move(m_out); }

private:
    void open(char bracket) {
        separate();
        m_out += bracket;
        m_first = true;
    }
    // No separate() call here, because a closing bracket never takes a comma; clearing m_first
    // makes the next sibling get one.
    void close(char bracket) {
        m_out += bracket;
        m_first = false;
    }
    // For example, writing beginObject, key("a"), value(true) and then key("b") gives
    // {"a":true,"b": with a comma only before b.
    void separate() {
        if (m_afterKey)
            m_afterKey = false;
        else if (!m_first)
            m_out += ',';
        m_first = false;
    }

    void string(const QString& text) {
        m_out += '"';
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            const bool pairedHigh =
                QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode());
            // Both units of a pair are converted together so they form one four-byte UTF-8
            // sequence; a single surrogate unit cannot form the character on its own.
            if (pairedHigh) {
                m_out += text.sliced(i, 2).toUtf8();
                ++i;
            } else if (c == u'"' || c == u'\\') {
                m_out += '\\';
                m_out += char(c);
            } else if (const char escape = shortEscape(c)) {
                m_out += '\\';
                m_out += escape;
            } else if (c < 0x20 || QChar::isSurrogate(c)) {
                // Controls and unpaired surrogates: escaped, so no code unit is lost.
                m_out += "\\u" + QByteArray::number(c, 16).rightJustified(4, '0');
            } else {
                m_out += QStringView(text).sliced(i, 1).toUtf8();
            }
        }
        m_out += '"';
    }

    QByteArray m_out;
    bool m_first = true;
    bool m_afterKey = false;
};

// The Size, Effect, colour and justification fields are written as strings through text().
void writeRecord(JsonWriter& json, const TCaptions& caption) {
    json.beginObject();
    json.key("FontName");
    json.value(caption.FontName);
    json.key("Size");
    json.value(caption.Size.text());
    json.key("Caption");
    json.beginArray();
    for (const TCaption& column : caption.Caption) {
        json.beginObject();
        json.key("Text");
        json.value(column.Text);
        json.key("Language");
        json.value(column.Language);
        json.endObject();
    }
    json.endArray();
    json.key("Effect");
    json.beginObject();
    json.key("InEffect");
    json.value(caption.Effect.InEffect.text());
    json.key("OutEffect");
    json.value(caption.Effect.OutEffect.text());
    json.key("Speed");
    json.value(caption.Effect.Speed.text());
    json.endObject();
    // The remaining string fields are written in this array's order.
    const std::pair<const char*, QString> texts[] = {
        {"Act", caption.Act},
        {"Cue", caption.Cue},
        {"Scene", caption.Scene},
        {"Colour", caption.Colour.text()},
        {"BackColour", caption.BackColour.text()},
        {"Comment", caption.Comment},
        {"Justification", caption.Justification.text()},
        {"VertJust", caption.VertJust.text()},
        {"Brightness", caption.Brightness.text()},
    };
    for (const auto& [name, text] : texts) {
        json.key(name);
        json.value(text);
    }
    json.key("LanguageIndex");
    json.value(caption.LanguageIndex);
    json.endObject();
}

} // namespace

// "parsed" is always written first; the other keys appear only when languageName holds a value, so
// a missing name gives {"parsed":false}.
QByteArray InspectionJson(const std::optional<QString>& languageName, const CaptionDocumentState& state) {
    JsonWriter json;
    json.beginObject();
    json.key("parsed");
    json.value(languageName.has_value());
    if (languageName) {
        json.key("language");
        json.value(*languageName);
        json.key("overallBrightness");
        json.value(state.overallBrightness.text());
        json.key("current");
        writeRecord(json, state.current);
        json.key("previous");
        writeRecord(json, state.previous);
    }
    json.endObject();
    return json.take();
}
