/*
 * Exercises CaptionParsingThread through a Receiver that stands in for the display. The Receiver
 * hands a document to the thread when parsesAhead says so and takes the result back through the
 * parsed signal. Otherwise it appends the text at once, so the presented list shows arrival order.
 * The tests check that short documents behind long ones keep their place, that a document that
 * fails to parse still comes back, that clear drops pending results, and that destroying the
 * thread mid-parse ends quietly.
 */
#include "app/composition/CaptionParsingThread.h"

#include "support/CaptionDocumentBuilder.h"
#include "support/EventLoopWait.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// A picture caption's document: long enough to be parsed ahead.
QString longDocument(const QString& cue) {
    // ParseAheadUnits filler after the picture prefix puts the document past the parse-ahead
    // length, whatever the builder adds around it.
    const QString picture = u"#IMAGE:#"_s + QString(CaptionParsingThread::ParseAheadUnits, u'Q');
    return CaptionDocumentBuilder().cue(cue).english(picture).xml();
}

// A one-word caption stays under the parse-ahead length, so it goes to the thread only while
// documents sent earlier are still out.
QString shortDocument(const QString& cue) {
    return CaptionDocumentBuilder().cue(cue).english(u"Hello"_s).xml();
}

// What the display does with what arrives: a document parsed ahead waits for it, others go straight on.
struct Receiver {
    CaptionParsingThread parsing;
    std::vector<QueuedDocument> presented;

    Receiver() {
        // Results are appended in the order the signal delivers them, which is what the ordering
        // test compares.
        QObject::connect(&parsing, &CaptionParsingThread::parsed,
                         [this](ParsedAhead document) { presented.push_back(std::move(document)); });
    }
    void receive(const QString& document) {
        // A short document also answers true here while earlier ones are pending, so it cannot
        // overtake them.
        if (parsing.parsesAhead(document))
            parsing.parse(document);
        else
            presented.push_back(document);
    }
    // The cue of each document presented, read as the display reads it.
    std::vector<QString> cues() const {
        std::vector<QString> cues;
        for (const QueuedDocument& document : presented) {
            CaptionDocumentState state;
            // A ParsedAhead without a document leaves the state untouched, so a broken document
            // reads back with an empty cue.
            if (const QString* text = std::get_if<QString>(&document))
                ReadCaptionDocument(*text, state);
            else if (const ParsedAhead& parsed = std::get<ParsedAhead>(document); parsed.document)
                ReadCaptionDocument(*parsed.document, state);
            cues.push_back(state.current.Cue);
        }
        return cues;
    }
};

} // namespace

// Worked order: "1" goes straight on; long "2" goes to the thread; short "3" follows it there; the
// unclosed document and "5" are long, so five arrive with cues 1, 2, 3, empty, 5.
TEST(CaptionParsingThreadTest, LongDocumentsAndThoseBehindThemKeepTheirOrder) {
    Receiver receiver;
    receiver.receive(shortDocument(u"1"_s));
    EXPECT_EQ(receiver.presented.size(), 1U) << "a short document with nothing before it goes straight on";
    receiver.receive(longDocument(u"2"_s));
    receiver.receive(shortDocument(u"3"_s));
    // Padding of ParseAheadUnits blanks makes it long enough to be parsed ahead, and the unclosed
    // Cue makes it fail.
    const QString unclosed =
        u"<Surtitles><Cue"_s + QString(CaptionParsingThread::ParseAheadUnits, u' ') + u"</Surtitles>"_s;
    receiver.receive(unclosed);
    receiver.receive(longDocument(u"5"_s));
    ASSERT_TRUE(waitFor([&] { return receiver.presented.size() == 5; }));
    EXPECT_EQ(receiver.cues(), (std::vector<QString>{u"1"_s, u"2"_s, u"3"_s, u""_s, u"5"_s}));
    const auto& broken = std::get<ParsedAhead>(receiver.presented[3]);
    EXPECT_FALSE(broken.document) << "a document that does not parse comes back as such";
    EXPECT_EQ(broken.characters, unclosed.size());

    receiver.receive(shortDocument(u"6"_s));
    EXPECT_EQ(receiver.presented.size(), 6U) << "once all are back, short documents go straight on again";
}

// After clear, short "3" is no longer held back, so nothing counts as pending. Waiting until short
// "5" would go straight on shows "4" is back, and processEvents lets any late delivery of "1" or
// "2" arrive before the check.
TEST(CaptionParsingThreadTest, ClearedDocumentsNeverComeBack) {
    Receiver receiver;
    receiver.receive(longDocument(u"1"_s));
    receiver.receive(shortDocument(u"2"_s));
    receiver.parsing.clear();
    EXPECT_FALSE(receiver.parsing.parsesAhead(shortDocument(u"3"_s)));
    receiver.receive(longDocument(u"4"_s));
    ASSERT_TRUE(waitFor([&] { return !receiver.parsing.parsesAhead(shortDocument(u"5"_s)); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.cues(), std::vector<QString>{u"4"_s});
}

// Four long documents are still queued when the thread object is destroyed. The test passes if the
// destruction and the event processing after it end without a crash.
TEST(CaptionParsingThreadTest, EndsWhileParsing) {
    auto parsing = std::make_unique<CaptionParsingThread>();
    for (int i = 0; i < 4; ++i)
        parsing->parse(longDocument(QString::number(i)));
    parsing.reset(); // joins the thread; what it would have handed back is dropped with it
    QCoreApplication::processEvents();
}
