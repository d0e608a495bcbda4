/*
 * Moves the live display's captured values to the settings store or to a chosen file and back,
 * reporting each outcome by signal.
 */
#include "SettingsCommands.h"

#include "LiveDisplayState.h"
#include "app/configuration/SettingsFile.h"
#include "app/configuration/SettingsStore.h"

using namespace Qt::Literals::StringLiterals;

SettingsCommands::SettingsCommands(SettingsStore& store, LiveDisplayState& display, SettingsFileChooser& files,
                                   QObject* parent)
    : QObject(parent), m_store(store), m_display(display), m_files(files) {}

bool SettingsCommands::saveToStore() {
    WriteStoredDisplayState(m_store, m_display.capture());
    // Success is judged by the sync after the write, and the store's file name appears in either
    // message.
    if (m_store.sync()) {
        Q_EMIT saved(m_store.fileName());
        return true;
    }
    Q_EMIT warning(u"Unable to write to "_s + m_store.fileName());
    return false;
}

void SettingsCommands::saveToChosenFile() {
    const QString fileName = m_files.chooseSettingsFile(SettingsFileChooser::FileUse::Save);
    // An empty name, as from a cancelled chooser, does nothing.
    if (!fileName.isEmpty())
        saveSettingsFile(fileName);
}

void SettingsCommands::loadFromChosenFile() {
    const QString fileName = m_files.chooseSettingsFile(SettingsFileChooser::FileUse::Load);
    if (!fileName.isEmpty())
        loadSettingsFile(fileName);
}

bool SettingsCommands::saveSettingsFile(const QString& fileName) {
    SettingsFile file(fileName);
    WriteStoredDisplayState(file, m_display.capture());
    const std::optional<SettingsFileError> error = file.save();
    if (error)
        Q_EMIT warning(error->message);
    else
        Q_EMIT saved(fileName);
    // True exactly when save() returned no error.
    return !error;
}

void SettingsCommands::loadSettingsFile(const QString& fileName) {
    // No read failure is reported here: loaded is emitted whatever the file held.
    m_display.load(ReadStoredDisplayState(SettingsFile(fileName)));
    Q_EMIT loaded(fileName);
}
