/*
 * Parses caption documents on a QThread of its own. It does this through a parser QObject that
 * lives on that thread. Each job is posted there as a queued lambda, and its result is posted back
 * to this object's thread, where handBack emits parsed. Because one thread runs the jobs first in,
 * first out, results come back in the order given. m_generation, advanced by clear(), lets stale
 * results be told apart and dropped.
 */
#include "CaptionParsingThread.h"

// m_parser has no parent so that moveToThread may move it. It is deleted through deleteLater once
// the thread finishes.
CaptionParsingThread::CaptionParsingThread(QObject* parent) : QObject(parent), m_parser(new QObject) {
    m_thread.setObjectName(QStringLiteral("caption parsing"));
    m_parser->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_parser, &QObject::deleteLater);
    m_thread.start();
}

// quit() stops the event loop after the job already running, so jobs still queued never run.
CaptionParsingThread::~CaptionParsingThread() {
    m_thread.quit();
    m_thread.wait();
}

// A 600,000-unit document goes ahead because it is at least 524,288 units. A 100-unit document
// given while that one is still parsing also goes, so it keeps its place behind it.
bool CaptionParsingThread::parsesAhead(const QString& document) const {
    return m_parsing > 0 || document.size() >= ParseAheadUnits;
}

bool CaptionParsingThread::parsesAhead(const TCaptions& caption) const {
    return m_parsing > 0 || CaptionRecordCharacters(caption) >= ParseAheadUnits;
}

void CaptionParsingThread::parse(QString document) {
    parseOnThread(std::move(document));
}

void CaptionParsingThread::parse(TCaptions caption) {
    parseOnThread(std::move(caption));
}

template <typename Source> void CaptionParsingThread::parseOnThread(Source source) {
    // The count goes up before the job is posted, so a parsesAhead call made straight after
    // already sees it.
    ++m_parsing;
    QMetaObject::invokeMethod(
        m_parser,
        [this, generation = m_generation, source = std::move(source)] {
            ParsedAhead parsed = ParseAhead(source);
            // Queued to this object's thread; dropped unread if this object has gone meanwhile.
            QMetaObject::invokeMethod(
                this,
                [this, generation, parsed = std::move(parsed)]() mutable { handBack(generation, std::move(parsed)); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

// The count is zeroed because stale results are dropped in handBack without lowering it.
void CaptionParsingThread::clear() {
    ++m_generation;
    m_parsing = 0;
}

void CaptionParsingThread::handBack(quint64 generation, ParsedAhead document) {
    if (generation != m_generation)
        return;
    --m_parsing;
    Q_EMIT parsed(std::move(document));
}
