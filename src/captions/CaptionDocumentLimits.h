#pragma once

#include "EmbeddedFile.h"

#include <QtGlobal>

// The longest caption document the display takes, in UTF-16 code units: 128 MiB of text, room for a
// 4K 24-bit picture (33 million Base64 characters) and more. The feed gives up a longer document
// whole; the queue of waiting documents and the kept caption are sized by it.
inline constexpr qsizetype MaxCaptionDocumentUnits = 64 * 1024 * 1024;

// A document the display writes for a caption naming the largest picture it embeds fits.
static_assert((MaxEmbeddedFileSize + 2) / 3 * 4 + 1024 * 1024 < MaxCaptionDocumentUnits);
