/*
 * Parses documents ahead of their turn and keeps the waiting queue bounded in count and in UTF-16
 * bytes. Each entry's byte cost is fixed when it is appended, so pop_front subtracts exactly what
 * push_back added. Overflow drops the oldest entries, and a flood is reported as Started only
 * once, then as Continuing until the queue empties or is cleared.
 */
#include "CaptionQueue.h"

ParsedAhead ParseAhead(const QString& document) {
    ParsedAhead parsed{document.size(), ParseCaptionDocument(document), std::nullopt};
    if (parsed.document)
        parsed.preparation = PreparePictureAhead(*parsed.document);
    return parsed;
}

ParsedAhead ParseAhead(const TCaptions& caption) {
    ParsedAhead parsed{CaptionRecordCharacters(caption), ParseCaptionRecord(caption), std::nullopt};
    if (parsed.document)
        parsed.preparation = PreparePictureAhead(*parsed.document);
    return parsed;
}

qsizetype QueuedCharacters(const QueuedDocument& document) {
    if (const QString* text = std::get_if<QString>(&document))
        return text->size();
    if (const TCaptions* caption = std::get_if<TCaptions>(&document))
        return CaptionRecordCharacters(*caption);
    // A parsed document's length was counted when it was parsed, because its text is not kept.
    return std::get<ParsedAhead>(document).characters;
}

CaptionQueue::CaptionQueue(qsizetype maxDocuments, qsizetype maxBytes)
    : m_maxDocuments(maxDocuments), m_maxBytes(maxBytes) {}

CaptionQueue::Overflow CaptionQueue::push_back(QueuedDocument document) {
    const qsizetype bytes = QueuedCharacters(document) * qsizetype(sizeof(QChar));
    m_entries.push_back({std::move(document), bytes});
    m_bytes += bytes;
    bool gaveWay = false;
    // With maxDocuments 2 and a third pushed, one front entry leaves. The size check keeps the
    // newest entry even when it alone exceeds maxBytes.
    while (m_entries.size() > 1 && (size() > m_maxDocuments || m_bytes > m_maxBytes)) {
        m_bytes -= m_entries.front().bytes;
        m_entries.pop_front();
        gaveWay = true;
    }
    if (!gaveWay)
        return Overflow::None;
    // The exchange returns the earlier flag, so only the first overflow since the queue emptied
    // reports Started.
    return std::exchange(m_overflowing, true) ? Overflow::Continuing : Overflow::Started;
}

void CaptionQueue::pop_front() {
    m_bytes -= m_entries.front().bytes;
    m_entries.pop_front();
    // Only an empty queue ends a flood; popping while documents still wait leaves it reported as
    // continuing.
    if (m_entries.empty())
        m_overflowing = false;
}

void CaptionQueue::clear() {
    m_entries.clear();
    m_bytes = 0;
    m_overflowing = false;
}
