#pragma once

#include "app/configuration/SettingsStore.h"
#include "app/configuration/StartConfiguration.h"

#include <QString>
#include <QStringList>

// What a display started with these parameters (the program's file name first) reads from the store
// in storeFile, as the display's entry reads it.
inline StartConfiguration ConfigurationFor(const QStringList& parameters, const QString& storeFile) {
    const CommandLine commandLine(parameters);
    return ReadStartConfiguration(commandLine, ReadInstanceName(commandLine).name, SettingsStore(storeFile))
        .configuration;
}
