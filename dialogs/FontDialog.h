#pragma once

#include <QDialog>
#include <QRgb>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// How a modal window was closed, numbered as the settings dialog expects.
enum TModalResult : int
{
    mrOk = 1,
    mrCancel = 2,
};

// What the font dialog edits.
struct TFontChoice
{
    QString Family;
    int Size = -1; // in points; -1 when none is chosen and the caption sizes itself
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikeout = false;
    QRgb Color = 0xFF000000; // the dialog's result is always opaque

    bool operator==(const TFontChoice& other) const;
    bool operator!=(const TFontChoice& other) const { return !(*this == other); }
};

// The font dialog's window: a searchable family list, a size, the four
// styles, a colour and a sample of the text in the chosen font.
class TFontDialogWindow : public QDialog
{
    Q_OBJECT

public:
    explicit TFontDialogWindow(QWidget* parent = nullptr);

    // Shows a choice in the controls. A family that is not installed is
    // added to the list, so that it stays chosen unless the user picks
    // another.
    void setChoice(const TFontChoice& choice);
    // The choice the controls show; the family stays the one set when none
    // is selected.
    TFontChoice choice() const;

    void setPreviewText(const QString& text);

    // Opens the colour dialog; the colour picked there, made opaque, becomes
    // the font's.
    void chooseColor();
    void setColor(QRgb color);

    // The sample's size while no size is chosen.
    static constexpr int AutomaticPreviewSize = 20;

    QLineEdit* familyFilter = nullptr; // narrows the family list as one types
    QListWidget* familyList = nullptr;
    QComboBox* sizeBox = nullptr; // empty: automatic
    QCheckBox* boldBox = nullptr;
    QCheckBox* italicBox = nullptr;
    QCheckBox* underlineBox = nullptr;
    QCheckBox* strikeoutBox = nullptr;
    QPushButton* colorButton = nullptr; // shows a swatch of the colour
    QLabel* preview = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyFilter(const QString& text);
    void selectFamily(const QString& family);
    void sizeActivated(int index);
    void updatePreview();

    QString FFamily; // the family set by setChoice
    QRgb FColor = 0xFF000000;
};

// The font dialog the settings dialog uses for the caption font. The owner
// sets the properties, assigns OnDialogResult and calls Execute.
class TFontDialog : public QObject
{
    Q_OBJECT

public:
    explicit TFontDialog(QWidget* owner = nullptr);

    QString FontName;
    int FontSize = -1; // -1: no size chosen
    bool BoldSelected = false;
    bool ItalicSelected = false;
    bool UnderlineSelected = false;
    bool StrikethroughSelected = false;
    QRgb FontColor = 0xFF000000;
    QString PreviewText; // the sample text shown in the chosen font

    // Called once the window has closed, with this dialog and mrOk or
    // mrCancel.
    std::function<void(QObject* sender, int modalResult)> OnDialogResult;

    // Shows the window modally over the owner with the properties' values.
    // OK stores the user's choices in the properties (the colour opaque);
    // Cancel and the close box leave them as they were. Then OnDialogResult
    // is called. Returns whether the user pressed OK.
    bool Execute();

    static QString DefaultPreviewText();
};
