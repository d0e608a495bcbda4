/*
 * Each conversion reads the text into its value through WordReading and resolves it in the same
 * call, so no spelling is kept and an unknown text takes the reading's default.
 */
#include "Vocabularies.h"

int FontSizeFromString(int baseFontSize, QStringView size, const FontSizeSettings& settings) {
    return CaptionFontSize(baseFontSize, WordReading<FontSize>::read(size), settings);
}

int BrightnessFromString(QStringView brightness) {
    return BrightnessScale(WordReading<CaptionBrightness>::read(brightness));
}

int EffectSpeedFromString(QStringView speed) {
    return ScrollSpeed(WordReading<CaptionSpeed>::read(speed));
}

int BrightEffectSpeedFromString(QStringView speed) {
    return FadeSpeed(WordReading<CaptionSpeed>::read(speed));
}
