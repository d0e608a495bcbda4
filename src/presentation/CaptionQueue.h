#pragma once

#include "CaptionPreparation.h"
#include "captions/CaptionDocumentLimits.h"
#include "captions/CaptionDocumentReader.h"

#include <QString>
#include <deque>
#include <optional>
#include <variant>

// A document parsed ahead of its turn, away from the display's thread: the length of its text, what
// parsing it gave (nothing: it does not parse) and, for a picture caption, its picture prepared.
struct ParsedAhead {
    qsizetype characters = 0;
    std::optional<ParsedCaptionDocument> document;
    std::optional<CaptionPreparation> preparation;
};

// Parses a document ahead of its turn, and prepares its picture when it brings one in. Touches no
// shared state: the display's parsing thread calls it.
ParsedAhead ParseAhead(const QString& document);

// A caption handed over as a record (from the control port), parsed ahead as the document written
// from it would be, its picture prepared: for a record with a picture's long text.
ParsedAhead ParseAhead(const TCaptions& caption);

// A waiting document: its text, what parsing it ahead gave, or a caption handed over as a record,
// which reads as the document written from it would (ParseCaptionRecord).
using QueuedDocument = std::variant<QString, ParsedAhead, TCaptions>;

// The length of a waiting document's text; for a record, the length of its texts.
qsizetype QueuedCharacters(const QueuedDocument& document);

// The caption documents (and records) waiting to be presented, oldest first. It is bounded in number and in size,
// so that a controller (or a script gone wrong) sending faster than captions are presented cannot
// grow the display's memory without limit: past a bound, the oldest waiting documents give way.
class CaptionQueue {
public:
    // A show's backlog is a handful of documents: each is sent on its cue and presented within its
    // effect's few seconds. A thousand is more than a whole show's cue list; the bytes hold the
    // largest document the feed takes (128 MiB of text), or a 4K picture caption behind the one on
    // screen and many more ordinary ones.
    static constexpr qsizetype MaxDocuments = 1000;
    static constexpr qsizetype MaxBytes = MaxCaptionDocumentUnits * qsizetype(sizeof(QChar));

    // Whether documents gave way. Started is reported once until the queue has emptied, so that a
    // flood is reported once, not once per document.
    enum class Overflow { None, Started, Continuing };

    explicit CaptionQueue(qsizetype maxDocuments = MaxDocuments, qsizetype maxBytes = MaxBytes);

    // Appends a document. The one appended always stays, whatever its size.
    Overflow push_back(QueuedDocument document);

    bool empty() const { return m_entries.empty(); }
    qsizetype size() const { return qsizetype(m_entries.size()); }
    // The memory the waiting documents' text takes (UTF-16); a parsed document counts as its text, a
    // record as its texts.
    qsizetype bytes() const { return m_bytes; }
    QueuedDocument& front() { return m_entries.front().document; }
    void pop_front();
    void clear();

private:
    struct Entry {
        QueuedDocument document;
        qsizetype bytes; // as appended: the text may be moved out before it leaves
    };

    std::deque<Entry> m_entries;
    qsizetype m_bytes = 0;
    qsizetype m_maxDocuments;
    qsizetype m_maxBytes;
    bool m_overflowing = false;
};
