/*
 * Checks what a Presenter tells through PresentationEvents: one record for each document it
 * presents, with whether it parsed, its cue, chosen column, language, entry effect and text, plus
 * warnings for an empty column or a refused picture. A RecordedEvents object is attached with
 * setEvents after the display is sized. Each document is then enqueued, started with ShowSurtitle
 * and stepped with AnimateTimerTimer until no effect runs. One test drives a second presenter, fed
 * ParseAhead documents, in lockstep with the first, and requires the same image at every step and
 * the same records and events.
 */
#include "FakePresentationHost.h"
#include "presentation/Presenter.h"
#include "support/CaptionDocumentBuilder.h"
#include "support/PictureCaptions.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps documents and warnings in the order they are told, so tests can pick them out by position.
class RecordedEvents : public PresentationEvents {
public:
    std::vector<PresentedDocument> documents;
    QStringList warnings;

    void documentPresented(const PresentedDocument& document) override { documents.push_back(document); }
    void presentationWarning(const QString& message) override { warnings.append(message); }
};

// A cue that shows its French column, fading in slowly.
CaptionDocumentBuilder frenchCue(const QString& cue) {
    return CaptionDocumentBuilder().cue(cue).language(u"French"_s).effect(EntryEffect::Fade, u"Slow"_s);
}

// The document is enqueued before ShowSurtitle so there is something to show; the 10000-step cap
// turns an effect that never ends into failed expectations rather than a hang.
void presentAllSteps(Presenter& presenter, QueuedDocument document) {
    presenter.enqueue(std::move(document));
    presenter.ShowSurtitle();
    for (int step = 0; step < 10000 && presenter.effectRunning(); ++step)
        presenter.AnimateTimerTimer();
}

class PresenterEventsTest : public testing::Test {
protected:
    PresenterEventsTest() {
        presenter.resizeDisplay(QSize(200, 100));
        presenter.setEvents(&events);
    }

    void presentToEnd(const QString& document) { presentAllSteps(presenter, document); }

    FakePresentationHost host;
    // Members are built in declaration order, so host exists before the presenter is given it;
    // events is attached only in the constructor body, once every member is built.
    Presenter presenter{host};
    RecordedEvents events;
};

TEST_F(PresenterEventsTest, EachDocumentIsToldWithItsChosenColumn) {
    // The French column's escaped carriage return and line feed come through as "\r\n" in
    // textStart.
    const QString shown = u"Bonjour à tous, line one\r\nline two"_s;
    const QString document = frenchCue(u"47"_s)
                                 .stream(0, u"Hello"_s, u"English"_s)
                                 .stream(1, u"Bonjour à tous, line one&#13;&#10;line two"_s, u"French"_s)
                                 .xml();
    presentToEnd(document);
    // A cut-off document still gives an event, with parsed false, so three documents give three
    // events.
    presentToEnd(u"<Surtitles><Cue"_s);
    presentToEnd(frenchCue(u"48"_s).specialText(0, SpecialText::Blank).columnLanguage(0, u"French"_s).xml());

    ASSERT_EQ(events.documents.size(), 3u);
    const PresentedDocument& first = events.documents[0];
    EXPECT_TRUE(first.parsed);
    // characters counts the whole XML document, not just the shown column.
    EXPECT_EQ(first.characters, document.size());
    EXPECT_EQ(first.cue, u"47"_s);
    // Column 1 is chosen because the cue's language, French, names stream 1.
    EXPECT_EQ(first.column, 1);
    EXPECT_EQ(first.language, u"French"_s);
    EXPECT_EQ(first.entryEffect, u"Fade"_s);
    EXPECT_EQ(first.textStart, shown);
    EXPECT_TRUE(first.specialText.isEmpty());
    EXPECT_FALSE(events.documents[1].parsed);
    // A blank column is reported through specialText as "{BLANK}", not as text.
    EXPECT_EQ(events.documents[2].specialText, u"{BLANK}"_s);
    EXPECT_TRUE(events.warnings.isEmpty()) << events.warnings.join(u'\n').toStdString();
}

// Cue 49 repeats cue 48's picture, and cue 50 brings a different one, so both a repeated and a new
// picture go through each path.
TEST_F(PresenterEventsTest, ADocumentParsedAheadIsToldAndShownAsItsTextAtEveryStep) {
    const QString picture = GradientPictureText(QSize(60, 30), 40);
    const std::vector<QString> documents{
        frenchCue(u"47"_s).stream(0, u"Hello"_s, u"English"_s).stream(1, u"Bonjour"_s, u"French"_s).xml(),
        u"<Surtitles><Cue"_s,
        frenchCue(u"48"_s).colours(u"Red"_s, u"Blue"_s).stream(1, picture, u"French"_s).xml(),
        // The same picture again, in a caption of its own; then another one.
        frenchCue(u"49"_s).stream(1, picture, u"French"_s).xml(),
        frenchCue(u"50"_s)
            .stream(1, GradientPictureText(QSize(60, 30), 200), u"French"_s)
            .effectsAttributes(u"Justification=\"Left\""_s)
            .xml(),
    };
    FakePresentationHost aheadHost;
    Presenter ahead{aheadHost};
    ahead.resizeDisplay(QSize(200, 100));
    RecordedEvents aheadEvents;
    ahead.setEvents(&aheadEvents);
    for (const QString& document : documents) {
        SCOPED_TRACE(document.left(40).toStdString());
        presenter.enqueue(document);
        presenter.ShowSurtitle();
        ahead.enqueue(ParseAhead(document));
        ahead.ShowSurtitle();
        // Only the plain presenter's effectRunning bounds the loop; the check after it requires
        // the parsed-ahead one to end on the same step.
        for (int step = 0; step < 10000 && presenter.effectRunning(); ++step) {
            presenter.AnimateTimerTimer();
            ahead.AnimateTimerTimer();
            ASSERT_EQ(ahead.displayImage(), presenter.displayImage()) << "step " << step;
        }
        EXPECT_FALSE(ahead.effectRunning());
        EXPECT_EQ(ahead.records(), presenter.records());
    }
    EXPECT_EQ(aheadEvents.documents, events.documents);
    EXPECT_FALSE(aheadEvents.documents.at(1).parsed);
    EXPECT_TRUE(aheadEvents.warnings.isEmpty()) << aheadEvents.warnings.join(u'\n').toStdString();
}

// The picture fades in over many steps, yet exactly two warnings are expected, so each fault must
// be warned of once and not at every step.
TEST_F(PresenterEventsTest, AnEmptyColumnAndARefusedPictureAreWarnedOfOnce) {
    // Column 1 is named French and chosen, but it carries no stream, which is what makes it empty.
    presentToEnd(frenchCue(u"1"_s).stream(0, u"Hello"_s, u"English"_s).columnLanguage(1, u"French"_s).xml());
    // A bitmap cut off before its pixels, faded in over many steps.
    const QString picture = u"#IMAGE:#"_s + QString::fromLatin1(QByteArray("BM\0\0\0\0\0\0\0\0", 10).toBase64());
    presentToEnd(frenchCue(u"2"_s).stream(0, picture, u"French"_s).xml());

    ASSERT_EQ(events.warnings.size(), 2) << events.warnings.join(u'\n').toStdString();
    EXPECT_TRUE(events.warnings[0].contains(u"column 1 of cue \"1\" is empty"_s)) << events.warnings[0].toStdString();
    EXPECT_TRUE(events.warnings[1].contains(u"picture of cue \"2\" was refused: its pixel rows run past"_s))
        << events.warnings[1].toStdString();
}

} // namespace
