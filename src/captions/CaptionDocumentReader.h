#pragma once

#include "CaptionAttributes.h"
#include "Captions.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

// Reading queued caption documents into the records the presentation shows.

// What reading documents changes: the caption entering, the one shown before it, and the overall
// brightness percentage (used for both).
struct CaptionDocumentState {
    TCaptions current;
    TCaptions previous;
    OverallBrightnessWord overallBrightness;
    friend bool operator==(const CaptionDocumentState&, const CaptionDocumentState&) = default;
};

// Readies a queued text for parsing: lines ended by CR LF before the last one are dropped (so an
// XML declaration line goes), and U+0019 becomes a space.
QString PrepareCaptionDocumentText(QStringView text);

// A document parsed but not yet read over the captions before it: for each caption element, what it
// sets, in document order, its words already read. Parsing is nearly all the cost of reading (a
// picture caption's text runs to millions of characters) and depends on the text alone, so it may be
// done ahead, elsewhere.
struct ParsedCaptionDocument {
    struct Setting {
        enum class Kind {
            Field,             // index: the row of CaptionAttributes::Table
            ColumnText,        // index: the column
            ColumnLanguage,    // index: the column
            OverallBrightness, // the document state's
            LanguageName,      // the document's language name
        };
        Kind kind;
        int index;
        CaptionAttributes::FieldValue value; // as the record holds it; a text for all but Field
        OverallBrightnessWord overallBrightness = {};
    };
    std::vector<std::vector<Setting>> captionElements;
};

// Prepares and parses the text; nothing when it does not parse.
std::optional<ParsedCaptionDocument> ParseCaptionDocument(QStringView text);

// Reads each caption element of a parsed document over the one before it. Returns the document's
// language name.
QString ReadCaptionDocument(const ParsedCaptionDocument& document, CaptionDocumentState& state);

// Both steps at once. Returns the document's language name, or nothing when the text does not
// parse; state then stays as it was.
std::optional<QString> ReadCaptionDocument(QStringView text, CaptionDocumentState& state);

// A caption handed over as a record rather than as a document (a control-port caption, its named
// files already embedded: EmbedNamedFiles) is read as the document written from it would be, without
// writing it: fields left empty are not given (the defaults and the carried-over fields stand), the
// column texts go through their stored form, the columns and the document carry the fixed language
// names the display writes, and texts XML cannot carry make it a document that does not read.
std::optional<ParsedCaptionDocument> ParseCaptionRecord(const TCaptions& caption);
std::optional<QString> ReadCaptionDocument(const TCaptions& caption, CaptionDocumentState& state);

// The UTF-16 units a record's texts take (a column repeating the one before counts once): what it
// weighs while it waits, as a document's length does.
qsizetype CaptionRecordCharacters(const TCaptions& caption);

// The column a caption shows for its document's language name: the last column whose StrName is that
// name, so a document without a Language element shows the last column without a StrName; column 0
// when no column has the name.
int ShownColumn(const TCaptions& caption, QStringView languageName);
