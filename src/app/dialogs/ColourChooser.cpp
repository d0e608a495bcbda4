/*
 * The chooser that colourDialog() hands out, a single instance for the whole run.
 */
#include "ColourChooser.h"

#include <QColorDialog>

namespace {

class ColourDialog : public ColourChooser {
public:
    std::optional<QColor> chooseColour(QColor initial, QWidget* parent) override {
        const QColor chosen = QColorDialog::getColor(initial, parent);
        // The dialog returns an invalid colour on cancel, which becomes nothing.
        return chosen.isValid() ? std::optional(chosen) : std::nullopt;
    }
};

} // namespace

ColourChooser& colourDialog() {
    static ColourDialog dialog;
    return dialog;
}
