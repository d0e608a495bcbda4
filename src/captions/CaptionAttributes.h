#pragma once

#include "CaptionDocumentFormat.h"
#include "Captions.h"

#include <QStringView>
#include <array>
#include <type_traits>
#include <utility>
#include <variant>

// The caption element's attributes and those of its child elements, one row each: where each stands,
// which field of the caption record holds it, and what a caption without it holds. The reader and
// the writer both walk this table; the column texts (Stream0..9, StrName0..9) and the document
// language are theirs alone.
namespace CaptionAttributes {

// Where an attribute stands: on the caption element itself or on one of its children.
enum class Element { Caption, Font, Effects, Comment };
// The children, in the order the display writes them.
inline constexpr std::array<Element, 3> ChildElements{Element::Font, Element::Effects, Element::Comment};

// The field of the caption record the attribute fills: a text, or a word held read.
using Field = std::variant<QString TCaptions::*, FontSizeWord TCaptions::*, ColourWord TCaptions::*,
                           JustificationWord TCaptions::*, VerticalJustificationWord TCaptions::*,
                           BrightnessWord TCaptions::*, EffectWord TEffect::*, SpeedWord TEffect::*>;

// A value of one of those fields.
using FieldValue = std::variant<QString, FontSizeWord, ColourWord, JustificationWord, VerticalJustificationWord,
                                BrightnessWord, EffectWord, SpeedWord>;

// What a caption element without the attribute holds.
enum class Missing {
    Word,        // the row's default word (empty for none)
    CarriedOver, // what the caption before held
};

struct Attribute {
    Element element;
    const char* name;
    Field field;
    QStringView defaultWord = {};
    Missing missing = Missing::Word;
    // An 8-bit field: it keeps only what the ANSI code page holds.
    bool eightBit = false;
};

// In the order the display writes them.
inline constexpr std::array<Attribute, 14> Table{{
    {Element::Caption, CaptionDocumentFormat::SceneAttribute, &TCaptions::Scene},
    {Element::Caption, CaptionDocumentFormat::ActAttribute, &TCaptions::Act},
    {Element::Caption, CaptionDocumentFormat::CueAttribute, &TCaptions::Cue},
    {Element::Font, CaptionDocumentFormat::FontSizeAttribute, &TCaptions::Size, u"Medium"},
    {Element::Font, CaptionDocumentFormat::FontNameAttribute, &TCaptions::FontName, u"Arial"},
    {Element::Font, CaptionDocumentFormat::FontColourAttribute, &TCaptions::Colour, u"Yellow"},
    {Element::Font, CaptionDocumentFormat::FontBackColourAttribute, &TCaptions::BackColour, u"Black"},
    {Element::Effects, CaptionDocumentFormat::InEffectAttribute, &TEffect::InEffect, u"Instant", Missing::Word, true},
    {Element::Effects, CaptionDocumentFormat::OutEffectAttribute, &TEffect::OutEffect, {}, Missing::Word, true},
    {Element::Effects, CaptionDocumentFormat::SpeedAttribute, &TEffect::Speed, u"Slow", Missing::Word, true},
    {Element::Effects, CaptionDocumentFormat::JustificationAttribute, &TCaptions::Justification, u"Centre"},
    {Element::Effects,
     CaptionDocumentFormat::VerticalJustificationAttribute,
     &TCaptions::VertJust,
     {},
     Missing::CarriedOver},
    {Element::Effects, CaptionDocumentFormat::BrightnessAttribute, &TCaptions::Brightness, u"Bright"},
    {Element::Comment, CaptionDocumentFormat::CommentTextAttribute, &TCaptions::Comment, {}, Missing::CarriedOver},
}};

// The caption's field that a member pointer names.
template <typename Value> Value& fieldOf(TCaptions& caption, Value TCaptions::*member) {
    return caption.*member;
}
template <typename Value> Value& fieldOf(TCaptions& caption, Value TEffect::*member) {
    return caption.Effect.*member;
}
template <typename Value> const Value& fieldOf(const TCaptions& caption, Value TCaptions::*member) {
    return caption.*member;
}
template <typename Value> const Value& fieldOf(const TCaptions& caption, Value TEffect::*member) {
    return caption.Effect.*member;
}

inline QString textOf(const QString& text) {
    return text;
}
template <typename Meaning> QString textOf(const CaptionWord<Meaning>& word) {
    return word.text();
}

// The field's value written as text.
inline QString fieldText(const TCaptions& caption, const Field& field) {
    return std::visit([&](auto member) { return textOf(fieldOf(caption, member)); }, field);
}

// The field's value as the caption holds it.
inline FieldValue fieldValue(const TCaptions& caption, const Field& field) {
    return std::visit([&](auto member) -> FieldValue { return fieldOf(caption, member); }, field);
}

// The text read as the field holds it.
inline FieldValue readField(const Field& field, const QString& text) {
    return std::visit(
        [&](auto member) -> FieldValue {
            using Value = std::remove_cvref_t<decltype(fieldOf(std::declval<TCaptions&>(), member))>;
            if constexpr (std::is_same_v<Value, QString>)
                return text;
            else
                return Value::read(text);
        },
        field);
}

// Sets the field to a value read for it (by readField for the same field).
inline void setField(TCaptions& caption, const Field& field, const FieldValue& value) {
    std::visit(
        [&](auto member) {
            auto& held = fieldOf(caption, member);
            held = std::get<std::remove_cvref_t<decltype(held)>>(value);
        },
        field);
}

// Copies the field from one caption to another.
inline void copyField(TCaptions& to, const TCaptions& from, const Field& field) {
    std::visit([&](auto member) { fieldOf(to, member) = fieldOf(from, member); }, field);
}

// The name of the child element an attribute stands on (none for the caption element's own).
inline constexpr const char* elementName(Element element) {
    switch (element) {
    case Element::Font:
        return CaptionDocumentFormat::FontElement;
    case Element::Effects:
        return CaptionDocumentFormat::EffectsElement;
    case Element::Comment:
        return CaptionDocumentFormat::CommentElement;
    case Element::Caption:
        break;
    }
    return nullptr;
}

} // namespace CaptionAttributes
