/*
 * Turns caption documents into the state the presentation shows, in two steps.
 * ParseCaptionDocument (from XML text) or ParseCaptionRecord (from a record) yields, for each
 * caption element, a list of settings with their words already read. ReadCaptionDocument then
 * applies each list over CaptionDocumentState. Applying a list shifts current to previous,
 * rebuilds current from default words and carried-over fields, resets overall brightness to full,
 * and applies the settings in order, so a later setting for the same field or column wins. Parsing
 * touches no state.
 */
#include "CaptionDocumentReader.h"

#include "AnsiCodePage.h"
#include "CaptionAttributes.h"
#include "CaptionDocumentFormat.h"
#include "CaptionDocumentWriter.h"
#include "IntegerPrefix.h"
#include "StoredForm.h"
#include "XmlDocument.h"

#include <algorithm>
#include <cstring>

using namespace Qt::Literals::StringLiterals;
namespace Format = CaptionDocumentFormat;

namespace {

// Each of these characters in the document's last line becomes a space before parsing.
constexpr char16_t ReplacedByBlank = 0x0019;

bool named(pugi::xml_node node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

bool named(pugi::xml_attribute attribute, const char* name) {
    return std::strcmp(attribute.name(), name) == 0;
}

// The default words, read once.
const TCaptions& captionDefaults() {
    // Built once: every table row whose missing value is a default word has that word read into
    // its field.
    static const TCaptions defaults = [] {
        TCaptions caption;
        for (const CaptionAttributes::Attribute& attribute : CaptionAttributes::Table) {
            if (attribute.missing == CaptionAttributes::Missing::Word)
                CaptionAttributes::setField(
                    caption, attribute.field,
                    CaptionAttributes::readField(attribute.field, attribute.defaultWord.toString()));
        }
        return caption;
    }();
    return defaults;
}

// The caption element's starting point: the default words, and what carries over from the caption
// before.
TCaptions defaultCaption(const TCaptions& previous) {
    TCaptions caption = captionDefaults();
    for (const CaptionAttributes::Attribute& attribute : CaptionAttributes::Table) {
        if (attribute.missing == CaptionAttributes::Missing::CarriedOver)
            CaptionAttributes::copyField(caption, previous, attribute.field);
    }
    caption.LanguageIndex = previous.LanguageIndex;
    return caption;
}

// The overall brightness of a document that gives none.
const OverallBrightnessWord& fullOverallBrightness() {
    static const OverallBrightnessWord full = OverallBrightnessWord::read(u"100"_s);
    return full;
}

// The column an attribute name points at: three characters read from just after the prefix
// ("Stream3" names column 3, a bare "Stream" column 0). Columns outside 0..9 do not exist.
std::optional<int> columnIndex(const char* name, const char* prefixInName, std::size_t prefixLength) {
    // The prefix can sit after other bytes, as in "xStream3", since parseCaptions also finds it
    // with strstr.
    const char* digits = prefixInName + prefixLength;
    // When every byte before the digits is ASCII, byte offsets and UTF-16 offsets agree, so up to
    // three characters are copied directly; otherwise the name is converted, and the UTF-16 length
    // of those bytes locates the three characters.
    const bool ascii = std::all_of(name, digits, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    qint32 index = 0;
    if (ascii) {
        // Characters and bytes agree: read the three characters straight from the name.
        char16_t characters[3];
        qsizetype count = 0;
        for (; count < 3 && digits[count] != '\0'; ++count)
            characters[count] = static_cast<unsigned char>(digits[count]);
        index = IntegerPrefix(QStringView(characters, count));
    } else {
        const QString text = QString::fromUtf8(name);
        index = IntegerPrefix(QStringView(text).mid(QString::fromUtf8(name, digits - name).size(), 3));
    }
    // Three characters at most are read, so "Stream12" reads 12 and is dropped, as is any negative
    // number.
    if (index < 0 || index >= CaptionColumnCount)
        return std::nullopt;
    return index;
}

using Setting = ParsedCaptionDocument::Setting;
using Settings = std::vector<Setting>;

void parseCaptions(pugi::xml_node element, Settings& settings) {
    static const std::size_t StreamLength = std::strlen(Format::StreamPrefix);
    static const std::size_t StrNameLength = std::strlen(Format::StrNamePrefix);
    for (const pugi::xml_attribute attribute : element.attributes()) {
        const char* name = attribute.name();
        // A name starting with the prefix gives the same pointer strstr would, without a scan.
        // StrName is looked for only when Stream is absent, so a name holding both is a column
        // text.
        const char* stream = std::strncmp(name, Format::StreamPrefix, StreamLength) == 0
                                 ? name
                                 : std::strstr(name, Format::StreamPrefix);
        const char* strName = stream ? nullptr : std::strstr(name, Format::StrNamePrefix);
        if (!stream && !strName)
            continue;
        const std::optional<int> column =
            stream ? columnIndex(name, stream, StreamLength) : columnIndex(name, strName, StrNameLength);
        if (!column)
            continue;
        // Stored form becomes memo form, and a language also passes through the ANSI code page. A
        // column given twice adds two settings, and the later one wins.
        const QString value = StoredStringToMemoString(attributeText(attribute));
        if (stream)
            settings.push_back({Setting::Kind::ColumnText, *column, value});
        else
            settings.push_back({Setting::Kind::ColumnLanguage, *column, AnsiCodePage::roundTrip(value)});
    }
}

int tableRow(const CaptionAttributes::Attribute& attribute) {
    // Found from the row's address, so the reference must point into CaptionAttributes::Table
    // itself.
    return int(&attribute - CaptionAttributes::Table.data());
}

// The attributes of a child element that the table places there; OverallBrightness, on the effects,
// belongs to the document's state rather than to the caption.
void parseAttributes(pugi::xml_node element, CaptionAttributes::Element where, Settings& settings) {
    for (const pugi::xml_attribute attribute : element.attributes()) {
        if (where == CaptionAttributes::Element::Effects && named(attribute, Format::OverallBrightnessAttribute)) {
            settings.push_back({Setting::Kind::OverallBrightness, 0, QString(),
                                OverallBrightnessWord::read(attributeText(attribute))});
            continue;
        }
        // The first row placed on this element with this name is used. Attributes that no row
        // names are ignored, and eight-bit rows pass through the ANSI code page before their word
        // is read.
        for (const CaptionAttributes::Attribute& row : CaptionAttributes::Table) {
            if (row.element == where && named(attribute, row.name)) {
                const QString text = attributeText(attribute);
                settings.push_back(
                    {Setting::Kind::Field, tableRow(row),
                     CaptionAttributes::readField(row.field, row.eightBit ? AnsiCodePage::roundTrip(text) : text)});
                break;
            }
        }
    }
}

Settings parseCaptionElement(pugi::xml_node captionElement) {
    Settings settings;
    // Only element children count. A repeated child, or a Language with several Name attributes,
    // adds its settings again and the later ones win; a child matching no known element is
    // ignored.
    for (const pugi::xml_node element : captionElement.children()) {
        if (element.type() != pugi::node_element)
            continue;
        if (named(element, Format::LanguageElement)) {
            for (const pugi::xml_attribute attribute : element.attributes()) {
                if (named(attribute, Format::LanguageNameAttribute))
                    settings.push_back({Setting::Kind::LanguageName, 0, attributeText(attribute)});
            }
        } else if (named(element, Format::CaptionsElement)) {
            parseCaptions(element, settings);
        } else {
            for (const CaptionAttributes::Element where : CaptionAttributes::ChildElements) {
                if (named(element, CaptionAttributes::elementName(where)))
                    parseAttributes(element, where, settings);
            }
        }
    }

    // The caption element's own attributes, each present or empty.
    for (const CaptionAttributes::Attribute& attribute : CaptionAttributes::Table) {
        // These are added after all child settings, and an absent attribute still adds an empty
        // value, so every caption element resets these fields rather than carrying them over.
        if (attribute.element == CaptionAttributes::Element::Caption)
            settings.push_back(
                {Setting::Kind::Field, tableRow(attribute), attributeText(captionElement, attribute.name)});
    }
    return settings;
}

void readCaptionElement(const Settings& settings, CaptionDocumentState& state, QString& languageName) {
    // previous becomes the caption shown before this element, and the new caption starts from the
    // defaults plus the fields carried over from it.
    state.previous = std::move(state.current);
    state.current = defaultCaption(state.previous);
    state.overallBrightness = fullOverallBrightness();
    TCaptions& caption = state.current;
    // Column indices stay within the column count from both parsers, and every kind but Field
    // holds the QString that std::get expects.
    for (const Setting& setting : settings) {
        switch (setting.kind) {
        case Setting::Kind::Field:
            CaptionAttributes::setField(caption, CaptionAttributes::Table[std::size_t(setting.index)].field,
                                        setting.value);
            break;
        case Setting::Kind::ColumnText:
            caption.Caption[std::size_t(setting.index)].Text = std::get<QString>(setting.value);
            break;
        case Setting::Kind::ColumnLanguage:
            caption.Caption[std::size_t(setting.index)].Language = std::get<QString>(setting.value);
            break;
        case Setting::Kind::OverallBrightness:
            state.overallBrightness = setting.overallBrightness;
            break;
        case Setting::Kind::LanguageName:
            // Set only when given, so the last Language name across the document's caption
            // elements is the one returned.
            languageName = std::get<QString>(setting.value);
            break;
        }
    }
}

} // namespace

namespace {

// The last line of a text whose earlier lines end in CR LF, without a copy.
QStringView lastLine(QStringView text) {
    if (!text.contains(u'\r'))
        return text;
    // One trailing CR LF is skipped when looking for the last break, but it is kept in the result.
    // For a declaration line, CR LF, the Surtitles element and CR LF, the slice starts at
    // "<Surtitles>". A single line is returned whole.
    const QStringView body = text.endsWith(u"\r\n") ? text.chopped(2) : text;
    const qsizetype lastLineBreak = body.lastIndexOf(u"\r\n");
    return lastLineBreak < 0 ? text : text.sliced(lastLineBreak + 2);
}

} // namespace

QString PrepareCaptionDocumentText(QStringView text) {
    QString prepared = lastLine(text).toString();
    prepared.replace(QChar(ReplacedByBlank), u' ');
    return prepared;
}

std::optional<ParsedCaptionDocument> ParseCaptionDocument(QStringView text) {
    const QStringView line = lastLine(text);
    // The text is copied only when a U+0019 needs replacing; otherwise the last line, which a
    // picture can make millions of characters long, is parsed in place.
    const bool blanksToReplace = line.contains(QChar(ReplacedByBlank));
    XmlDocument document;
    const XmlDocument::ParseStatus status =
        document.load(blanksToReplace ? QStringView(PrepareCaptionDocumentText(text)) : line);
    if (status != XmlDocument::ParseStatus::Parsed)
        return std::nullopt;

    ParsedCaptionDocument parsed;
    for (const pugi::xml_node captionElement : document.documentElement().children()) {
        if (captionElement.type() == pugi::node_element)
            parsed.captionElements.push_back(parseCaptionElement(captionElement));
    }
    return parsed;
}

QString ReadCaptionDocument(const ParsedCaptionDocument& document, CaptionDocumentState& state) {
    QString languageName;
    // A document with no caption elements leaves state untouched and returns an empty name.
    for (const Settings& settings : document.captionElements)
        readCaptionElement(settings, state, languageName);
    return languageName;
}

std::optional<QString> ReadCaptionDocument(QStringView text, CaptionDocumentState& state) {
    const std::optional<ParsedCaptionDocument> parsed = ParseCaptionDocument(text);
    if (!parsed)
        return std::nullopt;
    return ReadCaptionDocument(*parsed, state);
}

namespace {

// The settings of the columns as the written document's Captions element gives them.
bool parseRecordColumns(const TCaptions& caption, Settings& settings) {
    // The fixed column language as reading the written document yields it: taken to stored form,
    // back to memo form, then through the ANSI code page, as parseCaptions does.
    static const QString columnLanguage =
        AnsiCodePage::roundTrip(StoredStringToMemoString(MemoStringToStoredString(Format::WrittenColumnLanguage)));
    // No files are embedded here. Repeated columns come back as copies of one QString, and a
    // repeated picture comes back as a blank.
    const StoredColumns stored = StoreColumns(caption, FileFilter::Off);
    QString memo;
    for (int column = 0; column < CaptionColumnCount; ++column) {
        const QString& stream = stored.streams[std::size_t(column)];
        // A column repeating the one before shares its stored text, and is decoded once.
        if (column == 0 || !stream.isSharedWith(stored.streams[std::size_t(column - 1)])) {
            // A single text that XML cannot carry fails the whole record, because its document
            // would not read.
            const std::optional<QString> carried = AttributeRoundTrip(stream);
            if (!carried)
                return false;
            memo = StoredStringToMemoString(*carried);
        }
        settings.push_back({Setting::Kind::ColumnText, column, memo});
        settings.push_back({Setting::Kind::ColumnLanguage, column, columnLanguage});
    }
    return true;
}

// The setting of a field as the written document gives it; nothing (and true) when it is not written.
bool parseRecordField(const TCaptions& caption, const CaptionAttributes::Attribute& row, Settings& settings) {
    const QString text = CaptionAttributes::fieldText(caption, row.field);
    const bool own = row.element == CaptionAttributes::Element::Caption;
    if (text.isEmpty()) {
        // An empty field is left out; the caption element's own attributes then read as empty.
        if (own)
            settings.push_back({Setting::Kind::Field, tableRow(row), QString()});
        return true;
    }
    // The text as the written attribute would come back once parsed; eight-bit rows then also pass
    // through the ANSI code page.
    std::optional<QString> carried = AttributeRoundTrip(text);
    if (!carried)
        return false;
    if (row.eightBit)
        carried = AnsiCodePage::roundTrip(*carried);
    // A word written as it reads is taken as it is held: reading it again gives the same.
    settings.push_back({Setting::Kind::Field, tableRow(row),
                        *carried == text ? CaptionAttributes::fieldValue(caption, row.field)
                                         : CaptionAttributes::readField(row.field, *carried)});
    return true;
}

} // namespace

std::optional<ParsedCaptionDocument> ParseCaptionRecord(const TCaptions& caption) {
    Settings settings;
    // Columns first, then every table row in order, then the fixed document language: one caption
    // element, as CaptiontoXML writes one Cue.
    if (!parseRecordColumns(caption, settings))
        return std::nullopt;
    for (const CaptionAttributes::Attribute& row : CaptionAttributes::Table) {
        if (!parseRecordField(caption, row, settings))
            return std::nullopt;
    }
    settings.push_back({Setting::Kind::LanguageName, 0, Format::WrittenDocumentLanguage.toString()});
    ParsedCaptionDocument parsed;
    parsed.captionElements.push_back(std::move(settings));
    return parsed;
}

std::optional<QString> ReadCaptionDocument(const TCaptions& caption, CaptionDocumentState& state) {
    const std::optional<ParsedCaptionDocument> parsed = ParseCaptionRecord(caption);
    if (!parsed)
        return std::nullopt;
    return ReadCaptionDocument(*parsed, state);
}

qsizetype CaptionRecordCharacters(const TCaptions& caption) {
    qsizetype characters = 0;
    for (int column = 0; column < CaptionColumnCount; ++column) {
        const QString& text = caption.Caption[std::size_t(column)].Text;
        // A column equal to the one before counts once, and the total is at least 1. Ten columns
        // of "hello" weigh 5, and "ab", "ab", "cd" with seven empty columns weigh 4.
        if (column == 0 || text != caption.Caption[std::size_t(column - 1)].Text)
            characters += text.size();
    }
    return std::max<qsizetype>(characters, 1);
}

int ShownColumn(const TCaptions& caption, QStringView languageName) {
    int shown = 0;
    // Each match replaces the one before, so the last matching column wins; an empty name matches
    // columns whose Language is empty.
    for (int column = 0; column < CaptionColumnCount; ++column) {
        if (caption.Caption[std::size_t(column)].Language == languageName)
            shown = column;
    }
    return shown;
}
