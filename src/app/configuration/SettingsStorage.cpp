/*
 * Reads and writes the whole stored display state by walking StoredSettings::Table. Each entry of
 * that table names a value and points to a member of StoredDisplayState. A visitor chooses the
 * storage call from the member's type. The defaults come from the storage itself, so the same walk
 * serves both kinds of place.
 */
#include "SettingsStorage.h"

#include "captions/Colours.h"

#include <type_traits>

namespace {

using StoredSettings::Form;

// A port kept as a whole number is read as one, with the fallback's number, or 0, as its default.
// Any other form is read as text, so "abc" survives as the port's given text.
ConfiguredPort readPort(const SettingsStorage& storage, const StoredSettings::StoredValue& value,
                        const ConfiguredPort& fallback) {
    if (value.form == Form::WholeNumberPort)
        return ConfiguredPort::fromInteger(storage.readInteger(value.name, int(fallback.number().value_or(0))));
    return ConfiguredPort::fromText(storage.readText(value.name, fallback.text()));
}

// A port without a number is written as its given text, so a later read can name it again.
void writePort(SettingsStorage& storage, const StoredSettings::StoredValue& value, const ConfiguredPort& port) {
    if (const std::optional<quint16> number = port.number())
        storage.writeInteger(value.name, *number);
    else
        storage.writeText(value.name, port.text());
}

} // namespace

StoredDisplayState ReadStoredDisplayState(const SettingsStorage& storage) {
    const StoredDisplayState& defaults = storage.defaults();
    StoredDisplayState state;
    for (const StoredSettings::StoredValue& value : StoredSettings::Table) {
        std::visit(
            [&](auto member) {
                auto& field = state.*member;
                const auto& fallback = defaults.*member;
                using Kind = std::decay_t<decltype(field)>;
                if constexpr (std::is_same_v<Kind, int>) {
                    field = storage.readInteger(value.name, fallback);
                } else if constexpr (std::is_same_v<Kind, bool>) {
                    field = storage.readBoolean(value.name, fallback);
                } else if constexpr (std::is_same_v<Kind, ConfiguredPort>) {
                    field = readPort(storage, value, fallback);
                } else if (value.form == Form::ColourNumber) {
                    const ColourValue standIn = StringToColour(fallback, Colour::Yellow);
                    field = ColourSettingText(StringToColour(storage.readText(value.name, fallback), standIn));
                } else {
                    field = storage.readText(value.name, fallback);
                }
            },
            value.field);
    }
    return state;
}

void WriteStoredDisplayState(SettingsStorage& storage, const StoredDisplayState& state) {
    const StoredDisplayState& defaults = storage.defaults();
    for (const StoredSettings::StoredValue& value : StoredSettings::Table) {
        if (value.written == StoredSettings::Written::Never)
            continue;
        std::visit(
            [&](auto member) {
                const auto& field = state.*member;
                using Kind = std::decay_t<decltype(field)>;
                // Tested before the kind, so a WhenChanged value equal to its default is removed
                // whatever its type.
                if (value.written == StoredSettings::Written::WhenChanged && field == defaults.*member)
                    storage.remove(value.name);
                else if constexpr (std::is_same_v<Kind, int>)
                    storage.writeInteger(value.name, field);
                else if constexpr (std::is_same_v<Kind, bool>)
                    storage.writeBoolean(value.name, field);
                else if constexpr (std::is_same_v<Kind, ConfiguredPort>)
                    writePort(storage, value, field);
                else if (value.form == Form::ColourNumber)
                    storage.writeInteger(value.name, int(StringToColour(field, Colour::Yellow)));
                else
                    storage.writeText(value.name, field);
            },
            value.field);
    }
}
