#include "ImageMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t PixelBytes = 4;
// Memory is taken and given back in whole huge pages, each faulted in at once.
constexpr std::size_t HugePageBytes = 2 * 1024 * 1024;

std::size_t imageBytes(QSize size) {
    return std::size_t(std::max(0, size.width())) * std::size_t(std::max(0, size.height())) * PixelBytes;
}

std::size_t roundUp(std::size_t bytes, std::size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

std::size_t wholeHugePages(std::size_t bytes) {
    return roundUp(bytes, HugePageBytes);
}

std::size_t wholePages(std::size_t bytes) {
    static const std::size_t pageBytes = std::size_t(sysconf(_SC_PAGESIZE));
    return roundUp(bytes, pageBytes);
}

// Every pixel but those of the kept part at the top-left corner.
void fillGained(QImage& image, int keptWidth, int keptHeight, QRgb pixel) {
    if (image.format() == QImage::Format_RGB32)
        pixel |= 0xFF000000; // as QImage::fill writes it
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int from = y < keptHeight ? keptWidth : 0;
        std::fill(row + from, row + image.width(), pixel);
    }
}

} // namespace

ImageMemory::Block::~Block() {
    if (data)
        munmap(data, reserved);
}

bool ImageMemory::Block::setUsable(std::size_t bytes) {
    // Large images take whole huge pages, small ones whole pages: a small image on a huge page
    // would hold 2 MiB.
    const bool huge = bytes >= HugePageBytes;
    bytes = std::min(huge ? wholeHugePages(bytes) : wholePages(bytes), reserved);
    if (bytes > usable && mprotect(data + usable, bytes - usable, PROT_READ | PROT_WRITE) != 0)
        return false;
    if (bytes < usable) {
        madvise(data + bytes, usable - bytes, MADV_DONTNEED); // back to the system now
        mprotect(data + bytes, usable - bytes, PROT_NONE);
    }
    if (huge && bytes > usable)
        madvise(data, bytes, MADV_HUGEPAGE);
    usable = bytes;
    return true;
}

std::shared_ptr<ImageMemory::Block> ImageMemory::reserve(std::size_t bytes, std::size_t reserved) {
    reserved = std::max(bytes, reserved);
    reserved = reserved >= HugePageBytes ? wholeHugePages(reserved) : wholePages(reserved);
    // Reserved with a huge page to spare, so that the block can start on a huge page's boundary.
    void* space =
        mmap(nullptr, reserved + HugePageBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (space == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(space);
    const std::uintptr_t aligned = (start + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
    if (aligned > start)
        munmap(space, aligned - start);
    munmap(reinterpret_cast<void*>(aligned + reserved), start + HugePageBytes - aligned);
    auto block = std::make_shared<Block>();
    block->data = reinterpret_cast<uchar*>(aligned);
    block->reserved = reserved;
    if (!block->setUsable(bytes))
        return nullptr;
    return block;
}

QImage ImageMemory::imageOver(const std::shared_ptr<Block>& block, QSize size, QImage::Format format) {
    // The image holds the block as long as it or a copy of it lives.
    auto* holder = new std::shared_ptr<Block>(block);
    return QImage(
        block->data, size.width(), size.height(), qsizetype(size.width()) * qsizetype(PixelBytes), format,
        [](void* info) { delete static_cast<std::shared_ptr<Block>*>(info); }, holder);
}

void ImageMemory::resize(QImage& image, QSize size, QImage::Format format, QRgb pixel, QSize room) {
    if (size.isEmpty() || (image.size() == size && image.format() == format))
        return;
    if (resizeInPlace(image, size, format, pixel))
        return;
    std::shared_ptr<Block> block = reserve(imageBytes(size), imageBytes(room));
    if (!block)
        return;
    QImage resized = imageOver(block, size, format);
    const int keptWidth = image.format() == format ? std::min(image.width(), size.width()) : 0;
    const int keptHeight = keptWidth > 0 ? std::min(image.height(), size.height()) : 0;
    for (int y = 0; y < keptHeight; ++y)
        std::memcpy(resized.scanLine(y), image.constScanLine(y), std::size_t(keptWidth) * PixelBytes);
    fillGained(resized, keptWidth, keptHeight, pixel);
    image = std::move(resized);
    m_block = std::move(block);
}

bool ImageMemory::resizeInPlace(QImage& image, QSize size, QImage::Format format, QRgb pixel) {
    const std::size_t newBytes = imageBytes(size);
    if (!m_block || newBytes > m_block->reserved || image.format() != format || image.constBits() != m_block->data ||
        !image.isDetached() || image.bytesPerLine() != qsizetype(image.width()) * qsizetype(PixelBytes))
        return false;
    const QSize old = image.size();
    image = QImage(); // gives back its hold on the block
    if (m_block.use_count() != 1) {
        image = imageOver(m_block, old, format);
        return false;
    }
    // Memory grows before the rows move and shrinks after: both layouts fit in it meanwhile.
    if (newBytes > m_block->usable && !m_block->setUsable(newBytes)) {
        image = imageOver(m_block, old, format); // nothing has moved
        return true;
    }
    uchar* const bytes = m_block->data;
    const std::size_t oldStride = std::size_t(old.width()) * PixelBytes;
    const std::size_t newStride = std::size_t(size.width()) * PixelBytes;
    const int keptHeight = std::min(old.height(), size.height());
    if (newStride < oldStride) {
        for (int y = 1; y < keptHeight; ++y) // up to their narrower places, the first first
            std::memmove(bytes + y * newStride, bytes + y * oldStride, newStride);
    } else if (newStride > oldStride) {
        for (int y = keptHeight - 1; y > 0; --y) // down to their wider places, the last first
            std::memmove(bytes + y * newStride, bytes + y * oldStride, oldStride);
    }
    m_block->setUsable(newBytes);
    image = imageOver(m_block, size, format);
    fillGained(image, std::min(old.width(), size.width()), keptHeight, pixel);
    return true;
}
