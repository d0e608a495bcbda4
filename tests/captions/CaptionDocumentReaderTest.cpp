/*
 * Checks ReadCaptionDocument, which parses caption XML into a CaptionDocumentState holding the
 * current caption, the previous one and the overall brightness, and returns the selected language
 * or nothing when the text is refused. The fixture reads documents in a row into one state, so
 * later reads see what earlier ones carried over. Further tests cover which line of a multi-line
 * text is read, PrepareCaptionDocumentText on its own, random input, and reading a TCaptions
 * record directly against the document written from it.
 */
#include "captions/CaptionDocumentReader.h"

#include "captions/CaptionDocumentWriter.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <random>

using namespace Qt::Literals::StringLiterals;

namespace {

// Reads documents one after another, as the display does.
class CaptionDocumentReaderTest : public testing::Test {
protected:
    // Returns the language the document names, an empty text when it names none, or nullopt when
    // the text is refused.
    std::optional<QString> read(const QString& text) { return ReadCaptionDocument(text, state); }

    // Wraps the inner elements in a single Cue under Surtitles; the default attributes give act 1,
    // cue 7.
    static QString cue(const QString& inner, const QString& attributes = u"Act=\"Act 1\" Cue=\"7\""_s) {
        return u"<Surtitles><Cue %1>%2</Cue></Surtitles>"_s.arg(attributes, inner);
    }

    CaptionDocumentState state;
};

TEST_F(CaptionDocumentReaderTest, ReadsEveryField) {
    const QString document =
        cue(u"<Captions Stream0=\"Hello\" StrName0=\"English\" Stream1=\"Bonjour\" StrName1=\"French\"/>"
            u"<Font Colour=\"Red\" BackColour=\"Blue\" Size=\"Large\" Name=\"Times New Roman\"/>"
            u"<Effects InEffect=\"Fade\" OutEffect=\"Fade\" Speed=\"Fast\" Justification=\"Left\""
            u" VerticalJustification=\"Top\" Brightness=\"Dim\" OverallBrightness=\"50\"/>"
            u"<Comment Text=\"note\"/><Language Name=\"French\"/>"_s,
            u"Act=\"Act 2\" Scene=\"Scene 3\" Cue=\"12\""_s);
    // The Language element's Name is what the read returns.
    ASSERT_EQ(read(document), u"French"_s);

    const TCaptions& c = state.current;
    EXPECT_EQ(c.Caption[0], (TCaption{u"Hello"_s, u"English"_s}));
    EXPECT_EQ(c.Caption[1], (TCaption{u"Bonjour"_s, u"French"_s}));
    // A column the document does not name stays empty in both text and language.
    EXPECT_EQ(c.Caption[2], TCaption{});
    EXPECT_EQ(c.Colour.text(), u"Red"_s);
    EXPECT_EQ(c.BackColour.text(), u"Blue"_s);
    EXPECT_EQ(c.Size.text(), u"Large"_s);
    EXPECT_EQ(c.FontName, u"Times New Roman"_s);
    EXPECT_EQ(c.Effect, TEffect::read(u"Fade"_s, u"Fade"_s, u"Fast"_s));
    EXPECT_EQ(c.Justification.text(), u"Left"_s);
    EXPECT_EQ(c.VertJust.text(), u"Top"_s);
    EXPECT_EQ(c.Brightness.text(), u"Dim"_s);
    EXPECT_EQ(c.Comment, u"note"_s);
    EXPECT_EQ(c.Act, u"Act 2"_s);
    EXPECT_EQ(c.Scene, u"Scene 3"_s);
    EXPECT_EQ(c.Cue, u"12"_s);
    // OverallBrightness is kept on the state, not in the caption.
    EXPECT_EQ(state.overallBrightness.text(), u"50"_s);
}

TEST_F(CaptionDocumentReaderTest, MissingElementsGiveTheDefaults) {
    ASSERT_TRUE(read(u"<Surtitles><Cue/></Surtitles>"_s));
    const TCaptions& c = state.current;
    EXPECT_EQ(c.FontName, u"Arial"_s);
    EXPECT_EQ(c.Size.text(), u"Medium"_s);
    EXPECT_EQ(c.Colour.text(), u"Yellow"_s);
    EXPECT_EQ(c.BackColour.text(), u"Black"_s);
    // With no Effects element, the in-effect is Instant, the out-effect empty and the speed Slow.
    EXPECT_EQ(c.Effect, TEffect::read(u"Instant"_s, QString(), u"Slow"_s));
    EXPECT_EQ(c.Justification.text(), u"Centre"_s);
    EXPECT_EQ(c.Brightness.text(), u"Bright"_s);
    EXPECT_EQ(state.overallBrightness.text(), u"100"_s);
    EXPECT_TRUE(c.Act.isEmpty());
    EXPECT_TRUE(c.Scene.isEmpty());
    EXPECT_TRUE(c.Cue.isEmpty());
}

TEST_F(CaptionDocumentReaderTest, VertJustAndCommentCarryOverButCueDoesNot) {
    ASSERT_TRUE(read(cue(u"<Effects VerticalJustification=\"Top\"/><Comment Text=\"kept\"/>"
                         u"<Font Colour=\"Red\"/>"_s)));
    // Vertical justification and comment stay from the earlier caption when this document leaves
    // them out, while colour returns to its default and the cue empties.
    ASSERT_TRUE(read(u"<Surtitles><Cue Scene=\"S\"/></Surtitles>"_s));
    EXPECT_EQ(state.current.VertJust.text(), u"Top"_s);
    EXPECT_EQ(state.current.Comment, u"kept"_s);
    EXPECT_EQ(state.current.Colour.text(), u"Yellow"_s);
    EXPECT_TRUE(state.current.Cue.isEmpty());
    // previous holds the caption as it was before this read, cue 7 and colour red.
    EXPECT_EQ(state.previous.Cue, u"7"_s);
    EXPECT_EQ(state.previous.Colour.text(), u"Red"_s);
}

TEST_F(CaptionDocumentReaderTest, LanguageIndexIsKept) {
    // LanguageIndex is set by hand; a read changes it neither in current nor in the copy made into
    // previous.
    state.current.LanguageIndex = 4;
    ASSERT_TRUE(read(cue(QString())));
    EXPECT_EQ(state.current.LanguageIndex, 4);
    EXPECT_EQ(state.previous.LanguageIndex, 4);
}

TEST_F(CaptionDocumentReaderTest, SeveralCaptionElementsAreReadInTurn) {
    // Each Cue is read in turn into current, pushing the earlier one into previous; the language
    // from the first Cue is still returned, since the second names none.
    ASSERT_EQ(read(u"<Surtitles><Cue Cue=\"1\"><Captions Stream0=\"first\"/><Language Name=\"A\"/></Cue>"
                   u"<Cue Cue=\"2\"><Captions Stream0=\"second\"/></Cue></Surtitles>"_s),
              u"A"_s);
    EXPECT_EQ(state.current.Caption[0].Text, u"second"_s);
    EXPECT_EQ(state.current.Cue, u"2"_s);
    EXPECT_EQ(state.previous.Caption[0].Text, u"first"_s);
}

TEST_F(CaptionDocumentReaderTest, LaterElementsWinAndOtherNamesAreIgnored) {
    ASSERT_TRUE(read(cue(u"<Font Colour=\"Red\" Size=\"Small\"/><font Colour=\"Blue\"/><Font Colour=\"Green\"/>"
                         u"<Effects speed=\"Fast\"/><Language Name=\"A\"/><Language Name=\"B\"/>"_s)));
    // Element and attribute names match case-sensitively: font and speed are ignored, so the last
    // Font with a Colour wins and Speed stays Slow.
    EXPECT_EQ(state.current.Colour.text(), u"Green"_s);
    EXPECT_EQ(state.current.Size.text(), u"Small"_s); // what the later element leaves out stays as set
    EXPECT_EQ(state.current.Effect.Speed.text(), u"Slow"_s);
}

TEST_F(CaptionDocumentReaderTest, ColumnsAreNamedByTheDigitsAfterThePrefix) {
    // As the expectations show, Stream007 lands in column 7 after Stream7 and replaces its text, a
    // bare Stream fills column 0, StrName3x names column 3, and Stream10 and Stream-1 fill no
    // column.
    ASSERT_TRUE(read(cue(u"<Captions Stream7=\"seven\" StrName7=\"Deutsch\" Stream=\"bare\" Stream10=\"ten\""
                         u" Stream-1=\"minus\" Stream007=\"padded\" StrName3x=\"three\"/>"_s)));
    const TCaptions& c = state.current;
    EXPECT_EQ(c.Caption[7], (TCaption{u"padded"_s, u"Deutsch"_s}));
    EXPECT_EQ(c.Caption[0].Text, u"bare"_s);
    EXPECT_EQ(c.Caption[3].Language, u"three"_s);
    for (int column : {1, 2, 4, 5, 6, 8, 9})
        EXPECT_EQ(c.Caption[column], TCaption{}) << column;
}

TEST_F(CaptionDocumentReaderTest, DecodesTheStoredFormOfColumns) {
    // The escaped reference &amp;#13; survives XML parsing as text and is then decoded to CR,
    // while plain &#10; is already LF; the U+0019 control becomes a space.
    ASSERT_TRUE(read(cue(u"<Captions Stream0=\"one&amp;#13;&amp;#10;two&#10;three\" StrName0=\"Fran&amp;#231;ais\""
                         u" Stream1=\"a\u0019b\"/>"_s)));
    EXPECT_EQ(state.current.Caption[0].Text, u"one\r\ntwo\nthree"_s);
    EXPECT_EQ(state.current.Caption[0].Language, QString::fromUtf16(u"Fran\u00E7ais"));
    EXPECT_EQ(state.current.Caption[1].Text, u"a b"_s);
}

// Column languages and effect words are held in an eight-bit code page, so each character it lacks
// becomes a question mark: three such characters give three.
TEST_F(CaptionDocumentReaderTest, EightBitFieldsKeepOnlyWhatTheCodePageHas) {
    ASSERT_TRUE(read(cue(u"<Captions StrName0=\"\u0420\u0443\u0441\"/><Effects InEffect=\"Fade\u266A\"/>"_s)));
    EXPECT_EQ(state.current.Caption[0].Language, u"???"_s);
    EXPECT_EQ(state.current.Effect.InEffect.text(), u"Fade?"_s);
}

TEST_F(CaptionDocumentReaderTest, ARootWithoutChildrenChangesNothing) {
    ASSERT_TRUE(read(cue(u"<Captions Stream0=\"shown\"/>"_s)));
    const CaptionDocumentState before = state;
    // A root with no Cue is accepted with an empty language but leaves the whole state as it was,
    // previous included.
    EXPECT_EQ(read(u"<Surtitles/>"_s), QString());
    EXPECT_EQ(state, before);
}

TEST_F(CaptionDocumentReaderTest, ATextThatDoesNotParseChangesNothing) {
    ASSERT_TRUE(read(cue(u"<Captions Stream0=\"shown\"/>"_s)));
    const CaptionDocumentState before = state;
    // A duplicate attribute is refused just like broken, empty or non-XML text, and none of them
    // may touch the state.
    for (const QString& broken : {u"<Surtitles><Cue></Surtitles>"_s, u""_s, u"not xml"_s,
                                  u"<Surtitles><Cue Act=\"1\" Act=\"2\"/></Surtitles>"_s}) {
        EXPECT_FALSE(read(broken)) << broken.toStdString();
        EXPECT_EQ(state, before);
    }
}

struct LineCase {
    const char* name;
    const char16_t* text;
    bool parsed;
};

class CaptionDocumentLinesTest : public testing::TestWithParam<LineCase> {};

// Only the last CR LF line is parsed: a declaration on its own line is dropped, but a document
// spread over CR LF lines leaves only its closing tag and fails; LF alone does not split lines.
TEST_P(CaptionDocumentLinesTest, OnlyTheLastLineIsRead) {
    CaptionDocumentState state;
    EXPECT_EQ(ReadCaptionDocument(QStringView(GetParam().text), state).has_value(), GetParam().parsed);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, CaptionDocumentLinesTest,
    testing::ValuesIn(std::vector<LineCase>{
        {"OneLine", u"<Surtitles><Cue/></Surtitles>", true},
        {"EndsInCrLf", u"<Surtitles><Cue/></Surtitles>\r\n", true},
        {"DeclarationLine", u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Surtitles><Cue/></Surtitles>\r\n", true},
        {"SeveralCrLfLines", u"<Surtitles>\r\n<Cue/>\r\n</Surtitles>", false},
        {"SeveralCrLfLinesAndFinalCrLf", u"<Surtitles>\r\n<Cue/>\r\n</Surtitles>\r\n", false},
        {"LfLines", u"<Surtitles>\n<Cue/>\n</Surtitles>\n", true},
    }),
    [](const auto& info) { return std::string(info.param.name); });

struct PrepareCase {
    const char16_t* text;
    const char16_t* prepared;
};

class PrepareCaptionDocumentTextTest : public testing::TestWithParam<PrepareCase> {};

TEST_P(PrepareCaptionDocumentTextTest, KeepsTheLastLine) {
    EXPECT_EQ(PrepareCaptionDocumentText(QStringView(GetParam().text)), QString::fromUtf16(GetParam().prepared));
}

// Cases trace the cut: a\r\nb\r\nc keeps c, a trailing CR LF stays with the last line, a lone CR
// before CR LF starts no line, and U+0019 becomes a space.
INSTANTIATE_TEST_SUITE_P(Texts, PrepareCaptionDocumentTextTest,
                         testing::ValuesIn(std::vector<PrepareCase>{
                             {u"abc", u"abc"},
                             {u"abc\r\n", u"abc\r\n"},
                             {u"a\r\nb\r\nc", u"c"},
                             {u"a\r\nb\r\n", u"b\r\n"},
                             {u"a\r\n\r\n", u"\r\n"},
                             {u"a\r\r\n", u"a\r\r\n"},
                             {u"\r\n\n", u"\n"},
                             {u"x\u0019y\u0019", u"x y "},
                         }));

// Random mixes of document fragments and arbitrary UTF-16 code units must neither crash nor leave
// the state unable to read a good document afterwards; the fixed seed makes every run repeat the
// same inputs.
TEST(CaptionDocumentReaderRobustnessTest, RandomTextLeavesTheReaderWorking) {
    std::mt19937 random(20261210);
    CaptionDocumentState state;
    const QString fragments[] = {
        u"<Surtitles>"_s, u"</Surtitles>"_s, u"<Cue "_s, u"/>"_s, u"<Captions Stream"_s, u"=\""_s, u"\""_s, u"&amp;#"_s,
        u";"_s,           u"\r\n"_s,         u">"_s,     u"&#"_s};
    for (int round = 0; round < 2000; ++round) {
        QString text;
        // Up to 19 pieces per round, about a third of them single random code units.
        const int pieces = int(random() % 20);
        for (int i = 0; i < pieces; ++i) {
            if (random() % 3 == 0)
                text += QChar(char16_t(random() % 0x10000));
            else
                text += fragments[random() % std::size(fragments)];
        }
        ReadCaptionDocument(text, state);
    }
    ASSERT_TRUE(ReadCaptionDocument(u"<Surtitles><Cue><Captions Stream0=\"ok\"/></Cue></Surtitles>"_s, state));
    EXPECT_EQ(state.current.Caption[0].Text, u"ok"_s);
}

} // namespace

// A caption handed over as a record reads as the document written from it does: the writer and the
// reader of documents are the oracle, record after record over the same state.
TEST(CaptionRecordReadingTest, ReadsAsTheDocumentWrittenFromIt) {
    // Every column gets the same text in English, and font, size, effect, justification, colour
    // and act are fixed, so records differ only where they are changed afterwards.
    const auto record = [](const QString& text) {
        TCaptions caption;
        caption.Caption.fill({text, u"English"_s});
        caption.FontName = u"Arial"_s;
        caption.Size = FontSizeInPoints(40);
        caption.Effect = TEffect::read(u"Caption"_s, u"Fade"_s, QString());
        caption.Justification = JustificationWord::read(u"Center"_s);
        caption.Colour = ColourWord::read(u"$00FFFF"_s);
        caption.Act = u"Act 1"_s;
        return caption;
    };
    std::vector<TCaptions> records;
    records.push_back(record(u"Hello"_s));
    // CR LF, character references, markup and a non-ASCII character in the text, with the
    // remaining fields set, test escaping in the writer and decoding in the reader.
    TCaptions everything = record(u"two\r\nlines &#65; &amp; <i>x</i> \u266A"_s);
    everything.VertJust = VerticalJustificationWord::read(u"Top"_s);
    everything.Comment = u"kept\tfor later"_s;
    everything.Brightness = BrightnessWord::read(u"95%"_s);
    everything.Effect = TEffect::read(u"Fade\u266A"_s, u"dissolve"_s, u"96%"_s);
    everything.Cue = u"12"_s;
    everything.Scene = u"Scene 1"_s;
    everything.BackColour = ColourWord::read(u"Purple"_s);
    records.push_back(everything);
    records.push_back(record(QString())); // carries the justification and comment over
    records.push_back(record(u"{CLEAR}"_s));
    TCaptions columns = record(u"one"_s);
    // Columns 3 and 4 hold the same picture text and column 5 is emptied, so repeated pictures and
    // empty columns must come through both paths alike.
    columns.Caption[3].Text = u"#IMAGE:#Qk0="_s;
    columns.Caption[4].Text = u"#IMAGE:#Qk0="_s;
    columns.Caption[5].Text.clear();
    records.push_back(columns);
    // A lone surrogate, a NUL in the font name, U+FFFF and a bell character cannot stand in XML as
    // they are, yet both paths must still agree.
    TCaptions odd = record(u"surrogate \xD800 and \u00E9"_s);
    odd.FontName = u"Font\u0000Name"_s;
    records.push_back(odd);
    records.push_back(record(u"not XML: \uFFFF"_s));
    TCaptions control = record(u"fine"_s);
    control.Comment = u"bell \a"_s;
    records.push_back(control);

    // Two states advance side by side, one fed the records directly and the other the documents
    // written from them, so carried-over fields are compared too.
    CaptionDocumentState fromRecords;
    CaptionDocumentState fromDocuments;
    for (const TCaptions& caption : records) {
        const CaptionDocumentText document = CaptiontoXML(caption);
        // The writer must accept every record, odd characters included, or the oracle has nothing
        // to read.
        ASSERT_TRUE(document.ok());
        const std::optional<QString> expected = ReadCaptionDocument(document.text, fromDocuments);
        EXPECT_EQ(ReadCaptionDocument(caption, fromRecords), expected) << document.text.toStdString();
        EXPECT_EQ(fromRecords, fromDocuments) << document.text.toStdString();
    }
}
