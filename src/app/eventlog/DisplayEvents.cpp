/*
 * Turns the display's events into log lines: connections, refusals and drops from the feed and
 * control listeners, warnings, and a one-line summary of each presented document. Every line goes
 * through write with a category. A refusal first passes m_refusals, which decides from the peer
 * and the milliseconds since construction whether a warning is due.
 */
#include "DisplayEvents.h"

#include "captions/CaptionDocumentFormat.h"
#include "captions/CaptionDocumentLimits.h"
#include "net/ControlListener.h"
#include "net/FeedListener.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A name from the document, which may be of any length, as far as the log quotes it.
QString quoted(const QString& name) {
    // name.first needs a length no greater than the name's, hence the min; a longer name keeps its
    // first Longest characters and gets "..." after the closing quote.
    constexpr qsizetype Longest = PresentedDocument::TextStartLength;
    return u'"' + name.first(std::min(name.size(), Longest)) + (name.size() > Longest ? u"\"..."_s : u"\""_s);
}

QString describeText(const PresentedDocument& document) {
    // A picture is described by its size alone, never by its text.
    if (document.textStart.startsWith(CaptionDocumentFormat::ImagePrefix))
        return u"picture of %1 characters"_s.arg(document.textCharacters);
    // textStart holds only the text's opening characters; the "..." marks that the text runs on
    // past them.
    const bool cut = document.textCharacters > document.textStart.size();
    return u'"' + document.textStart + (cut ? u"\"..."_s : u"\""_s);
}

} // namespace

QString DescribeDocument(const PresentedDocument& document) {
    // An unparsed document is described by its size alone, and its other fields are not read.
    if (!document.parsed)
        return u"document of %1 characters does not parse: dropped"_s.arg(document.characters);
    QString text = u"document of %1 characters: cue %2, column %3 %4, effect %5"_s.arg(document.characters)
                       .arg(quoted(document.cue))
                       .arg(document.column)
                       .arg(quoted(document.language), quoted(document.entryEffect));
    // The special part appears only when present, between the effect and the text.
    if (!document.specialText.isEmpty())
        text += u", special "_s + document.specialText;
    return text + u", text "_s + describeText(document);
}

DisplayEvents::DisplayEvents(EventLog& log, QObject* parent) : QObject(parent), m_log(log) {
    // Refusal times are counted from here.
    m_clock.start();
}

void DisplayEvents::peerRefused(const QHostAddress& peer) {
    // When no warning comes back, the refusal is not logged.
    if (const std::optional<QString> warning = m_refusals.refused(peer, m_clock.elapsed()))
        write(LogCategory::Warning, *warning);
}

void DisplayEvents::watch(FeedListener& feed, ControlListener& control) {
    // Both listeners' refusals go to the same peerRefused, so a peer refused on either port is
    // judged by one record.
    connect(&feed, &FeedListener::peerRefused, this, &DisplayEvents::peerRefused);
    connect(&control, &ControlListener::peerRefused, this, &DisplayEvents::peerRefused);
    connect(&feed, &FeedListener::connectionOpened, this,
            [this](const QString& peer) { write(LogCategory::Feed, u"connection from "_s + peer); });
    connect(&feed, &FeedListener::connectionClosed, this,
            [this](const QString& peer) { write(LogCategory::Feed, u"connection from "_s + peer + u" closed"_s); });
    connect(&feed, &FeedListener::unfinishedDocumentDropped, this, [this](const QString& peer, qsizetype characters) {
        write(LogCategory::Warning, u"the unfinished document of %1 characters from %2 was dropped: the feed's "
                                    u"buffers were full"_s.arg(characters)
                                        .arg(peer));
    });
    connect(&feed, &FeedListener::longDocumentDropped, this, [this](const QString& peer) {
        // Shifting out 20 bits gives the limit in Mi characters: a limit of 1 << 23 units reads as
        // 8.
        write(LogCategory::Warning, u"a document from %1 longer than %2 Mi characters was dropped"_s.arg(peer).arg(
                                        MaxCaptionDocumentUnits >> 20));
    });
    connect(&control, &ControlListener::connectionOpened, this,
            [this](const QString& peer) { write(LogCategory::Control, u"connection from "_s + peer); });
    connect(&control, &ControlListener::connectionClosed, this,
            [this](const QString& peer) { write(LogCategory::Control, u"connection from "_s + peer + u" closed"_s); });
    connect(&control, &ControlListener::fileNotEmbedded, this,
            [this](const QString& reason) { write(LogCategory::Warning, u"file not embedded: "_s + reason); });
    connect(&control, &ControlListener::failureReported, this,
            [this](const QString& message) { write(LogCategory::Warning, message); });
}

void DisplayEvents::documentPresented(const PresentedDocument& document) {
    write(LogCategory::Caption, DescribeDocument(document));
}

void DisplayEvents::presentationWarning(const QString& message) {
    write(LogCategory::Warning, message);
}
