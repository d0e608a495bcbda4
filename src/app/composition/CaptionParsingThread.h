#pragma once

#include "presentation/CaptionQueue.h"

#include <QObject>
#include <QString>
#include <QThread>

// Parses large caption documents on a thread of its own, so that a picture caption's millions of
// characters never hold up the display's thread, which reads each over the captions before it when
// its turn comes. Parsed documents come back, on the thread that gave them, in the order they were
// given; documents dropped by clear() never come back.
class CaptionParsingThread : public QObject {
    Q_OBJECT
public:
    // A text this long takes the display's thread about a millisecond to parse; shorter ones parse on
    // it at once, unless a longer one given before them is still being parsed.
    static constexpr qsizetype ParseAheadUnits = 512 * 1024;

    explicit CaptionParsingThread(QObject* parent = nullptr);
    // Stops the thread once it has finished the document it is parsing; the rest are dropped.
    ~CaptionParsingThread() override;

    // Whether a document given now must be parsed here to keep its place behind the ones before it.
    bool parsesAhead(const QString& document) const;
    void parse(QString document);
    // The same for a caption handed over as a record (with a picture's long text, say).
    bool parsesAhead(const TCaptions& caption) const;
    void parse(TCaptions caption);
    // Drops the documents given and not yet handed back.
    void clear();

Q_SIGNALS:
    void parsed(ParsedAhead document);

private:
    template <typename Source> void parseOnThread(Source source);
    void handBack(quint64 generation, ParsedAhead document);

    QThread m_thread;
    QObject* m_parser = nullptr; // lives on m_thread
    // --- On the thread that gives documents.
    qsizetype m_parsing = 0;  // documents given and not yet handed back
    quint64 m_generation = 0; // moves on at each clear(), so that what was given before is dropped
};
