/*
 * Builds one fully filled caption record for the benchmarks and the document written from it. A
 * constexpr table gives every language column the same two lines of verse, each in its own
 * language. Font, effect, colours, justification and brightness are set from their word forms
 * through the matching read functions. Only the cue number changes from call to call.
 * SampleCaptionDocument passes that record through CaptiontoXML and keeps just the text.
 */
#include "SampleCaptions.h"

#include "captions/CaptionDocumentWriter.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// One row of the table: a language name and its column text as UTF-16 literals, so the whole table
// can be constexpr.
struct Column {
    const char16_t* language;
    const char16_t* text;
};

// The same two lines in ten languages; "\r\n" breaks a column text into display lines.
constexpr std::array<Column, CaptionColumnCount> Columns{{
    {u"English", u"The night is falling and the river sings,\r\nbut you, my love, are still so far away."},
    {u"French", u"La nuit tombe et la rivière chante,\r\nmais toi, mon amour, tu es encore si loin."},
    {u"German", u"Die Nacht bricht an, der Fluss singt leise,\r\ndoch du, mein Schatz, bist noch so weit fort."},
    {u"Italian", u"Scende la notte e il fiume canta,\r\nma tu, amore mio, sei ancora così lontano."},
    {u"Spanish", u"Cae la noche y el río canta,\r\npero tú, mi amor, sigues tan lejos de mí."},
    {u"Russian", u"Спускается ночь, и река поёт,\r\nно ты, любовь моя, всё ещё так далеко."},
    {u"Polish", u"Zapada noc i rzeka śpiewa,\r\nlecz ty, kochanie, wciąż jesteś tak daleko."},
    {u"Czech", u"Padá noc a řeka zpívá,\r\nale ty, má lásko, jsi stále tak daleko."},
    {u"Dutch", u"De nacht valt en de rivier zingt,\r\nmaar jij, mijn lief, bent nog zo ver weg."},
    {u"Swedish", u"Natten faller och floden sjunger,\r\nmen du, min älskade, är fortfarande så långt borta."},
}};

// Converts at each call. The column must lie in 0 to CaptionColumnCount - 1, because std::array's
// operator[] does no range check.
QString columnText(int column) {
    return QString::fromUtf16(Columns[std::size_t(column)].text);
}

QString columnLanguage(int column) {
    return QString::fromUtf16(Columns[std::size_t(column)].language);
}

} // namespace

// Each call builds a fresh record, so repeated calls with one cue give equal captions.
TCaptions SampleCaption(int cue) {
    TCaptions caption;
    caption.FontName = u"Arial"_s;
    caption.Size = FontSizeWord::read(u"Medium"_s);
    // Fills every column index with its {text, language} pair, in table order.
    for (int column = 0; column < CaptionColumnCount; ++column)
        caption.Caption[std::size_t(column)] = {columnText(column), columnLanguage(column)};
    caption.Effect = TEffect::read(u"Fade"_s, u"Fade"_s, u"Medium"_s);
    caption.Act = u"Act 1"_s;
    caption.Scene = u"Scene 1"_s;
    // The cue is kept as decimal text: cue 12 gives "12".
    caption.Cue = QString::number(cue);
    caption.Colour = ColourWord::read(u"Yellow"_s);
    caption.BackColour = ColourWord::read(u"Black"_s);
    caption.Comment = u"Wait for the harp before the change"_s;
    caption.Justification = JustificationWord::read(u"Centre"_s);
    caption.VertJust = VerticalJustificationWord::read(u"Bottom"_s);
    caption.Brightness = BrightnessWord::read(u"Bright"_s);
    return caption;
}

// Returns only the writer's text member and leaves out the rest of the CaptionDocumentText result.
QString SampleCaptionDocument(int cue) {
    return CaptiontoXML(SampleCaption(cue)).text;
}
