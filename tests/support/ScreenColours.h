#pragma once

#include <QRgb>

// Opaque pixels of the display image, as tests read them back.
inline constexpr QRgb Black = 0xFF000000;
inline constexpr QRgb Blue = 0xFF0000FF;
inline constexpr QRgb Red = 0xFFFF0000;
inline constexpr QRgb Yellow = 0xFFFFFF00;
