#pragma once

#include "scene/Unit_Main.h"

#include <QComboBox>
#include <QRgb>

// The background colour picker: the named colours of the background list,
// each with a swatch and its name. The colour cycling of the scene window
// draws from the start-up dialog's picker through TColorPickerList.
class TColorComboBox : public QComboBox, public TColorPickerList
{
    Q_OBJECT

public:
    explicit TColorComboBox(QWidget* parent = nullptr);

    // Selects the first entry of exactly this colour; without one the
    // selection stays as it was. Returns whether an entry matched.
    bool SelectColorValue(QRgb color);
    // The selected entry's colour; 0 (fully transparent) when none is selected.
    QRgb SelectedColor() const;

    int ColorCount() const override;
    QRgb SelectColor(int index) override;
};
