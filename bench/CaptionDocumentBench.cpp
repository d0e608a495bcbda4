/*
 * Times three operations: parsing a sample caption document, parsing a document whose one English
 * caption is a large Base64 picture, and writing a sample caption back out with CaptiontoXML. Both
 * read benchmarks record the document's length in UTF-16 units. Both also reuse one
 * CaptionDocumentState, so each pass reads into what the previous pass left.
 */
#include "SampleCaptions.h"
#include "captions/CaptionDocumentReader.h"
#include "captions/CaptionDocumentWriter.h"
#include "support/CaptionDocumentBuilder.h"

#include <benchmark/benchmark.h>

// Reading and writing one ten-column caption document, the work the display does per cue.

using namespace Qt::Literals::StringLiterals;

namespace {

void BM_ReadCaptionDocument(benchmark::State& state) {
    const QString document = SampleCaptionDocument(12);
    state.counters["document_units"] = double(document.size());
    CaptionDocumentState captions;
    // A result without a value means the sample did not parse, so the run is skipped instead of
    // timing a failed parse.
    if (!ReadCaptionDocument(document, captions)) {
        state.SkipWithError("the sample document does not parse");
        return;
    }
    for (auto _ : state) {
        std::optional<QString> language = ReadCaptionDocument(document, captions);
        // Passing both the result and the state stops the compiler from dropping the read as
        // unused.
        benchmark::DoNotOptimize(language);
        benchmark::DoNotOptimize(captions);
    }
}

// A picture caption covering half of a full-screen display of the given height (16:9, 24 bits a
// pixel, as Base64): at 2160 lines, 16.6 million characters in one attribute.
void BM_ReadPictureCaptionDocument(benchmark::State& state) {
    const qsizetype height = state.range(0);
    // At 1080 lines the picture is 1920 by 540 at 3 bytes a pixel, which is 3,110,400 bytes and
    // 4,147,200 Base64 characters.
    const qsizetype pictureBytes = height * 16 / 9 * (height / 2) * 3;
    QString base64(pictureBytes / 3 * 4, u'A');
    for (qsizetype i = 0; i < base64.size(); i += 7)
        base64[i] = QLatin1Char("Qw9+/kZ"[i % 7]);
    const QString document = CaptionDocumentBuilder().english(u"#IMAGE:#"_s + base64).xml();
    state.counters["document_units"] = double(document.size());
    CaptionDocumentState captions;
    for (auto _ : state) {
        std::optional<QString> language = ReadCaptionDocument(document, captions);
        benchmark::DoNotOptimize(language);
        benchmark::DoNotOptimize(captions);
    }
}

void BM_WriteCaptionDocument(benchmark::State& state) {
    const TCaptions caption = SampleCaption(12);
    for (auto _ : state) {
        CaptionDocumentText document = CaptiontoXML(caption);
        benchmark::DoNotOptimize(document);
    }
}

} // namespace

BENCHMARK(BM_ReadCaptionDocument)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadPictureCaptionDocument)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCaptionDocument)->Unit(benchmark::kMicrosecond);
