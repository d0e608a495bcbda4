#include "web/FrameEncoder.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

// The web monitor's two picture encodings for the whole 1920x1080 screen with a two-line caption on
// a coloured background (the frame every step of a fade onto a new background sends): the runs of
// the live frames and the PNG of /screen.png. Counters: the encoded size.

namespace {

QImage captionScreen() {
    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 128));
    QPainter painter(&picture);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(64);
    painter.setFont(font);
    painter.setPen(QColor(128, 128, 128));
    painter.drawText(QRect(0, 700, 1920, 300), Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("Fourteen captions fading in one after another across the full width of the "
                                    "screen, two lines"));
    return picture;
}

void BM_FrameAsRuns(benchmark::State& state) {
    const QImage picture = captionScreen();
    std::vector<uchar> scratch;
    QByteArray encoded;
    for (auto _ : state) {
        encoded = EncodeRuns(picture, scratch);
        benchmark::DoNotOptimize(encoded.data());
    }
    state.counters["bytes"] = double(encoded.size());
}

void BM_FrameAsPng(benchmark::State& state) {
    const QImage picture = captionScreen();
    QByteArray encoded;
    for (auto _ : state) {
        encoded = EncodePng(picture);
        benchmark::DoNotOptimize(encoded.data());
    }
    state.counters["bytes"] = double(encoded.size());
}

} // namespace

BENCHMARK(BM_FrameAsRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAsPng)->Unit(benchmark::kMillisecond);
