/*
 * The file dialogs behind settingsFileDialogs(), a single instance for the run, shown with no
 * parent window.
 */
#include "SettingsFileChooser.h"

#include <QFileDialog>

using namespace Qt::Literals::StringLiterals;

namespace {

class SettingsFileDialogs : public SettingsFileChooser {
public:
    QString chooseSettingsFile(FileUse use) override {
        // Save gets the save dialog and Load the open dialog; a cancelled dialog returns an empty
        // name.
        if (use == FileUse::Save)
            return QFileDialog::getSaveFileName(nullptr, u"Save Settings to File"_s, u"*.ini"_s);
        return QFileDialog::getOpenFileName(nullptr, u"Load Settings from file"_s, u"*.ini"_s);
    }
};

} // namespace

SettingsFileChooser& settingsFileDialogs() {
    static SettingsFileDialogs dialogs;
    return dialogs;
}
