#pragma once

#include <QBuffer>
#include <QImage>
#include <QString>

// A picture caption's text ("#IMAGE:#" and a BMP file in Base64): a gradient of the given size, so
// that a pixel out of place shows; shade sets its blue, to tell two pictures apart.
inline QString GradientPictureText(QSize size, int shade) {
    QImage picture(size, QImage::Format_RGB888);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 4 % 256, y * 8 % 256, shade));
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return QStringLiteral("#IMAGE:#") + QString::fromLatin1(buffer.data().toBase64());
}
