#pragma once

#include <QImage>
#include <QRgb>
#include <QSize>
#include <cstddef>
#include <memory>

// Memory for one 32-bit image that changes size in place. The display image grows by its hidden
// quarters for each scroll and shrinks back after it; a new image each time had tens of MiB mapped
// afresh, filled and copied at a scroll's first and last steps (a 4K display: over 200 MiB written a
// caption). Here the image lies at the start of address space reserved for the largest size it may
// take, on huge pages: a change of height keeps the rows where they stand, a change of width moves
// them within the same memory, only the pixels gained are filled, and memory given up goes back to
// the system at once.
class ImageMemory {
public:
    // Gives image the size and format, keeping the pixels of the part both sizes share at its
    // top-left corner; every other pixel takes the colour. Room is the largest size the image may
    // grow to. An image over this memory and held nowhere else changes in place while it fits the
    // room; any other (a null one, one a copy still shares) is copied into new memory, and copies
    // keep what they had. When memory runs out the image stays as it was.
    void resize(QImage& image, QSize size, QImage::Format format, QRgb pixel, QSize room = {});

private:
    // Address space reserved, of which the first part is memory to use.
    struct Block {
        uchar* data = nullptr;
        std::size_t reserved = 0;
        std::size_t usable = 0;
        ~Block();
        bool setUsable(std::size_t bytes);
    };
    static std::shared_ptr<Block> reserve(std::size_t bytes, std::size_t reserved);
    static QImage imageOver(const std::shared_ptr<Block>& block, QSize size, QImage::Format format);
    bool resizeInPlace(QImage& image, QSize size, QImage::Format format, QRgb pixel);

    std::shared_ptr<Block> m_block; // what the last image resized here lies in
};
