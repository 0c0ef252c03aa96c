/*
 * Fills a combo box with the background list's named colours, each shown with a painted swatch,
 * and keeps every colour as its item's data, so lookups and reads use that stored value rather
 * than the shown name.
 */
#include "dialogs/ColorComboBox.h"

#include "scene/BackgroundColors.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int SwatchSize = 14;

// A square of the colour with a thin grey rim, over a light and dark check
// so that translucent entries show as such.
QIcon Swatch(QRgb color)
{
    QPixmap pixmap(SwatchSize, SwatchSize);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    constexpr int Half = SwatchSize / 2;
    painter.fillRect(0, 0, Half, Half, Qt::lightGray);
    painter.fillRect(Half, Half, Half, Half, Qt::lightGray);
    painter.fillRect(pixmap.rect(), QColor::fromRgba(color));
    painter.setPen(Qt::gray);
    // Shrinking by one pixel keeps the rim's right and bottom edges inside the pixmap.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

} // namespace

TColorComboBox::TColorComboBox(QWidget* parent) : QComboBox(parent)
{
    setIconSize(QSize(SwatchSize, SwatchSize));
    for (const TNamedColor& entry : BackgroundColorList())
        addItem(Swatch(entry.Color), QString::fromLatin1(entry.Name), QVariant(entry.Color));
    setMaxVisibleItems(20);
}

bool TColorComboBox::SelectColorValue(QRgb color)
{
    for (int i = 0; i < count(); ++i) {
        // The first matching entry wins when a colour is listed twice.
        if (itemData(i).toUInt() == color) {
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

QRgb TColorComboBox::SelectedColor() const
{
    return currentIndex() < 0 ? QRgb(0) : QRgb(currentData().toUInt());
}

int TColorComboBox::ColorCount() const
{
    return count();
}

// An index of -1 clears the selection, so this then returns 0.
QRgb TColorComboBox::SelectColor(int index)
{
    setCurrentIndex(index);
    return SelectedColor();
}
