#pragma once

#include "CaptionValues.h"

#include <QString>
#include <array>

// The caption record: one caption with its ten language columns, as read from a caption document
// and held by the presentation. Plain values, copied whole; its words are held read (CaptionValues.h).

// One language column.
struct TCaption {
    QString Text;     // memo form: character references already decoded
    QString Language; // 8-bit field: holds only what the ANSI code page keeps
    friend bool operator==(const TCaption&, const TCaption&) = default;
};

// How a caption enters and leaves; read from 8-bit text, like TCaption::Language.
struct TEffect {
    EffectWord InEffect;
    EffectWord OutEffect;
    SpeedWord Speed;

    static TEffect read(const QString& inEffect, const QString& outEffect, const QString& speed) {
        return {EffectWord::read(inEffect), EffectWord::read(outEffect), SpeedWord::read(speed)};
    }
    friend bool operator==(const TEffect&, const TEffect&) = default;
};

inline constexpr int CaptionColumnCount = 10;

struct TCaptions {
    QString FontName;
    FontSizeWord Size;
    std::array<TCaption, CaptionColumnCount> Caption;
    TEffect Effect;
    QString Act;
    QString Cue;
    QString Scene;
    ColourWord Colour;
    ColourWord BackColour;
    QString Comment;
    JustificationWord Justification;
    VerticalJustificationWord VertJust;
    BrightnessWord Brightness;
    qint32 LanguageIndex = 0;
    friend bool operator==(const TCaptions&, const TCaptions&) = default;
};
