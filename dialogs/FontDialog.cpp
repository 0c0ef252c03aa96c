/*
 * Builds a font dialog with a filtered family list, an editable size box whose first entry means
 * no size, style and effect check boxes, a colour button and a preview, plus a wrapper that runs
 * it. TFontDialog::Execute copies its fields into a TFontChoice, passes it in through setChoice,
 * runs the window modally and, on OK, copies choice() back. Every change to the family, size,
 * styles or colour ends in updatePreview, which rebuilds the preview's font and palette from
 * choice(). FFamily holds the requested family for when no list item is current.
 */
#include "dialogs/FontDialog.h"

#include "i18n/Zovududerudavo.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The words Qt's own font dialog has, in the platform's translation.
QString QtFontDialogText(const char* source)
{
    // Without a translation in the "QFontDialog" context, the English source text comes back
    // unchanged.
    return QCoreApplication::translate("QFontDialog", source);
}

// "Automatic", the size box's choice of no size, which Qt translates for few
// languages; by language index.
const char* const AutomaticWords[LanguageCount] = {
    "تلقائي",        // Arabic
    "自动",          // Simplified Chinese
    "自動",          // Traditional Chinese
    "Automatic",     // English
    "Automatique",   // French
    "Automatisch",   // German
    "स्वचालित",       // Hindi
    "Automatico",    // Italian
    "自動",          // Japanese
    "자동",          // Korean
    "Automático",    // Portuguese
    "Автоматически", // Russian
    "Automático",    // Spanish
    "Kiotomatiki",   // Swahili
};

// A word that Qt has elsewhere (a style name, its colour dialog's title, a
// key's name), in the platform's translation; without one, this dialog's
// English.
QString QtWord(const char* context, const char* source, const QString& english)
{
    const QString translated = QCoreApplication::translate(context, source);
    // A translation equal to its source counts as missing. Passing an empty english, as the colour
    // button does, lets the caller notice that and choose its own text.
    return translated == QLatin1String(source) ? english : translated;
}

// These follow "Automatic" in the size box, so size 6 sits at index 1.
const int CommonSizes[] = {6,  7,  8,  9,  10, 11, 12, 14, 16, 18, 20, 22,
                           24, 26, 28, 32, 36, 40, 48, 56, 64, 72, 96};
constexpr int MaxSize = 999;
constexpr int AutomaticItem = 0; // the size list's first entry
constexpr int PreviewHeight = 96;
constexpr QSize SwatchSize(28, 14);

// A family list entry sorts where QFontDatabase would put it.
bool FamilyBefore(const QString& a, const QString& b)
{
    // Ordering used by selectFamily to insert a family that is not installed at its sorted place.
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

QIcon Swatch(QRgb color)
{
    QPixmap swatch(SwatchSize);
    swatch.fill(QColor::fromRgb(color));
    QPainter painter(&swatch);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    return QIcon(swatch);
}

// A background the colour stands out on: dark behind light text, light
// behind dark text.
QColor ContrastingBackground(QRgb color)
{
    // Weighted luma from 0 to 255. For gold FFD700 it is (255*299 + 215*587 + 0)/1000 = 202, which
    // is above 150, so the background is dark.
    const int luma = (qRed(color) * 299 + qGreen(color) * 587 + qBlue(color) * 114) / 1000;
    return luma > 150 ? QColor(0x20, 0x20, 0x30) : QColor(0xF4, 0xF4, 0xF4);
}

} // namespace

bool TFontChoice::operator==(const TFontChoice& other) const
{
    return Family == other.Family && Size == other.Size && Bold == other.Bold &&
           Italic == other.Italic && Underline == other.Underline && Strikeout == other.Strikeout &&
           Color == other.Color;
}

TFontDialogWindow::TFontDialogWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(CatalogueText(TxtFont));

    familyFilter = new QLineEdit(this);
    familyFilter->setObjectName(QStringLiteral("familyFilter"));
    familyFilter->setPlaceholderText(QtWord("QShortcut", "Search", QStringLiteral("Search")));
    familyFilter->setClearButtonEnabled(true);
    familyList = new QListWidget(this);
    familyList->setObjectName(QStringLiteral("familyList"));
    familyList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Private families are left out, so a saved choice naming one is added back by selectFamily.
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families)
        if (!QFontDatabase::isPrivateFamily(family))
            familyList->addItem(family);
    auto* familyLabel = new QLabel(QtFontDialogText("&Font"), this);
    familyLabel->setBuddy(familyFilter);

    sizeBox = new QComboBox(this);
    sizeBox->setObjectName(QStringLiteral("sizeBox"));
    sizeBox->setEditable(true);
    sizeBox->setInsertPolicy(QComboBox::NoInsert);
    sizeBox->setCompleter(nullptr); // "7" must stay 7, not complete to 72
    sizeBox->setValidator(new QIntValidator(1, MaxSize, sizeBox));
    // The current language's index selects the word, so that index has to lie below LanguageCount.
    const QString automatic =
        QString::fromUtf8(AutomaticWords[std::size_t(CurrentLanguageIndex())]);
    sizeBox->addItem(automatic);
    for (const int size : CommonSizes)
        sizeBox->addItem(QString::number(size));
    // The placeholder shows "Automatic" while the edit text is empty, which is how a size of -1
    // looks.
    sizeBox->lineEdit()->setPlaceholderText(automatic);
    auto* sizeLabel = new QLabel(QtFontDialogText("&Size"), this);
    sizeLabel->setBuddy(sizeBox);

    // Each check box refreshes the preview whenever it is toggled.
    const auto makeCheckBox = [this](const QString& text, const char* name) {
        auto* box = new QCheckBox(text, this);
        box->setObjectName(QLatin1String(name));
        connect(box, &QCheckBox::toggled, this, &TFontDialogWindow::updatePreview);
        return box;
    };
    boldBox = makeCheckBox(QtWord("QFontDatabase", "Bold", QStringLiteral("&Bold")), "boldBox");
    italicBox =
        makeCheckBox(QtWord("QFontDatabase", "Italic", QStringLiteral("&Italic")), "italicBox");
    underlineBox = makeCheckBox(QtFontDialogText("&Underline"), "underlineBox");
    strikeoutBox = makeCheckBox(QtFontDialogText("Stri&keout"), "strikeoutBox");

    const QString selectColour = QtWord("QColorDialog", "Select Color", {});
    colorButton = new QPushButton(selectColour.isEmpty() ? QStringLiteral("&Colour...")
                                                         : selectColour + QStringLiteral("..."),
                                  this);
    colorButton->setObjectName(QStringLiteral("colorButton"));
    colorButton->setIconSize(SwatchSize);
    // With auto-default off, Enter pressed while this button has focus goes to OK instead of
    // opening the colour dialog.
    colorButton->setAutoDefault(false);

    auto* styleGroup = new QGroupBox(QtFontDialogText("Font st&yle"), this);
    auto* styleLayout = new QVBoxLayout(styleGroup);
    styleLayout->addWidget(boldBox);
    styleLayout->addWidget(italicBox);
    auto* effectsGroup = new QGroupBox(QtFontDialogText("Effects"), this);
    auto* effectsLayout = new QVBoxLayout(effectsGroup);
    effectsLayout->addWidget(underlineBox);
    effectsLayout->addWidget(strikeoutBox);
    effectsLayout->addWidget(colorButton);

    preview = new QLabel(this);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setTextFormat(Qt::PlainText);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    preview->setFrameShadow(QFrame::Sunken);
    preview->setAutoFillBackground(true);
    // A large size must not stretch the window: the sample is clipped.
    preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    preview->setFixedHeight(PreviewHeight);
    auto* sampleGroup = new QGroupBox(QtFontDialogText("Sample"), this);
    auto* sampleLayout = new QVBoxLayout(sampleGroup);
    sampleLayout->addWidget(preview);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setText(CatalogueText(TxtOK));
    cancelButton = buttons->button(QDialogButtonBox::Cancel);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setText(CatalogueText(TxtCancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(familyLabel, 0, 0);
    grid->addWidget(sizeLabel, 0, 1);
    grid->addWidget(familyFilter, 1, 0);
    grid->addWidget(sizeBox, 1, 1);
    // The family list spans rows 2 to 4. Only row 4 stretches, so the style and effect groups keep
    // their height.
    grid->addWidget(familyList, 2, 0, 3, 1);
    grid->addWidget(styleGroup, 2, 1);
    grid->addWidget(effectsGroup, 3, 1);
    grid->setRowStretch(4, 1);
    grid->addWidget(sampleGroup, 5, 0, 1, 2);
    grid->addWidget(buttons, 6, 0, 1, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    resize(480, 460);

    connect(familyFilter, &QLineEdit::textChanged, this, &TFontDialogWindow::applyFilter);
    connect(familyList, &QListWidget::currentItemChanged, this, &TFontDialogWindow::updatePreview);
    connect(sizeBox, &QComboBox::editTextChanged, this, &TFontDialogWindow::updatePreview);
    connect(sizeBox, &QComboBox::activated, this, &TFontDialogWindow::sizeActivated);
    connect(colorButton, &QPushButton::clicked, this, &TFontDialogWindow::chooseColor);

    // setColor also paints the button's swatch and runs the first preview.
    setPreviewText(TFontDialog::DefaultPreviewText());
    setColor(FColor);
    familyFilter->setFocus();
}

void TFontDialogWindow::setChoice(const TFontChoice& choice)
{
    // Kept so that choice() still returns this family when no list item is current.
    FFamily = choice.Family;
    // Clearing the filter first unhides every item, through applyFilter(""), before the family is
    // selected. Without this, the wanted item could stay hidden.
    familyFilter->clear();
    selectFamily(choice.Family);

    if (choice.Size > 0) {
        // A size in the list, such as 12, is selected. One that is not, such as 13, is typed into
        // the edit field instead. Index 0 is the "Automatic" entry and is never taken.
        const int index = sizeBox->findText(QString::number(choice.Size));
        if (index > AutomaticItem)
            sizeBox->setCurrentIndex(index);
        else
            sizeBox->setEditText(QString::number(choice.Size));
    } else {
        // No index and an empty text make choice() read the size as -1.
        sizeBox->setCurrentIndex(-1);
        sizeBox->clearEditText();
    }
    boldBox->setChecked(choice.Bold);
    italicBox->setChecked(choice.Italic);
    underlineBox->setChecked(choice.Underline);
    strikeoutBox->setChecked(choice.Strikeout);
    setColor(choice.Color);
    updatePreview();
}

TFontChoice TFontDialogWindow::choice() const
{
    TFontChoice choice;
    const QListWidgetItem* family = familyList->currentItem();
    // When no item is current, for example after an empty family, the stored FFamily is returned.
    choice.Family = family ? family->text() : FFamily;
    bool isNumber = false;
    const int size = sizeBox->currentText().toInt(&isNumber);
    // Empty or non-numeric text, such as "Automatic", gives -1.
    choice.Size = isNumber && size > 0 ? size : -1;
    choice.Bold = boldBox->isChecked();
    choice.Italic = italicBox->isChecked();
    choice.Underline = underlineBox->isChecked();
    choice.Strikeout = strikeoutBox->isChecked();
    choice.Color = FColor;
    return choice;
}

void TFontDialogWindow::setPreviewText(const QString& text)
{
    preview->setText(text);
}

void TFontDialogWindow::chooseColor()
{
    // The colour dialog opens on the current colour; Cancel leaves it unchanged.
    QColorDialog dialog(QColor::fromRgb(FColor), this);
    if (dialog.exec() == QDialog::Accepted)
        setColor(dialog.selectedColor().rgb());
}

void TFontDialogWindow::setColor(QRgb color)
{
    // Alpha is forced to opaque, so 0x00FFD700 becomes 0xFFFFD700. Swatch and preview therefore
    // always show a solid colour.
    FColor = color | 0xFF000000U;
    colorButton->setIcon(Swatch(FColor));
    updatePreview();
}

void TFontDialogWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres the chosen family once the list has its real size.
    if (QListWidgetItem* current = familyList->currentItem())
        familyList->scrollToItem(current, QAbstractItemView::PositionAtCenter);
}

// Hides the families whose name does not contain the text. When the chosen
// family is among them, the first that is left takes its place.
void TFontDialogWindow::applyFilter(const QString& text)
{
    QListWidgetItem* firstShown = nullptr;
    for (int row = 0; row < familyList->count(); ++row) {
        QListWidgetItem* item = familyList->item(row);
        const bool shown = item->text().contains(text, Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (shown && !firstShown)
            firstShown = item;
    }
    const QListWidgetItem* current = familyList->currentItem();
    // The current family is replaced only when it is hidden or when there is none. A filter that
    // hides every family leaves the current item as it was.
    if (firstShown && (!current || current->isHidden()))
        familyList->setCurrentItem(firstShown);
    if (QListWidgetItem* shown = familyList->currentItem(); shown && !shown->isHidden())
        familyList->scrollToItem(shown);
}

void TFontDialogWindow::selectFamily(const QString& family)
{
    if (family.isEmpty()) {
        familyList->setCurrentItem(nullptr);
        return;
    }
    // MatchFixedString compares case-insensitively, so "arial" finds "Arial".
    const QList<QListWidgetItem*> found = familyList->findItems(family, Qt::MatchFixedString);
    if (!found.isEmpty()) {
        familyList->setCurrentItem(found.first());
        return;
    }
    // A family that is not listed, such as one no longer installed, is inserted at its sorted
    // place and selected, so the choice keeps it.
    int row = 0;
    while (row < familyList->count() && FamilyBefore(familyList->item(row)->text(), family))
        ++row;
    familyList->insertItem(row, family);
    familyList->setCurrentRow(row);
}

// Picking "Automatic" from the list leaves the size empty.
void TFontDialogWindow::sizeActivated(int index)
{
    // Picking a number keeps that number; only the first entry clears the size.
    if (index != AutomaticItem)
        return;
    sizeBox->setCurrentIndex(-1);
    sizeBox->clearEditText();
}

void TFontDialogWindow::updatePreview()
{
    // Returns without effect while the preview label does not exist yet.
    if (!preview)
        return;
    const TFontChoice chosen = choice();
    QFont font = preview->font();
    if (!chosen.Family.isEmpty())
        font.setFamily(chosen.Family);
    // With no size chosen, the preview uses AutomaticPreviewSize.
    font.setPointSize(chosen.Size > 0 ? chosen.Size : AutomaticPreviewSize);
    font.setBold(chosen.Bold);
    font.setItalic(chosen.Italic);
    font.setUnderline(chosen.Underline);
    font.setStrikeOut(chosen.Strikeout);
    preview->setFont(font);
    QPalette palette = preview->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgb(chosen.Color));
    // The colour alone picks a dark or light background, so light text stays readable.
    palette.setColor(QPalette::Window, ContrastingBackground(chosen.Color));
    preview->setPalette(palette);
}

TFontDialog::TFontDialog(QWidget* owner) : QObject(owner), PreviewText(DefaultPreviewText()) {}

QString TFontDialog::DefaultPreviewText()
{
    return QStringLiteral("AaBbYyZz");
}

bool TFontDialog::Execute()
{
    // Stays mrCancel unless OK is pressed, and closing the window counts as cancel.
    int result = mrCancel;
    {
        // The owner's widget becomes the parent. When the owner is not a widget, the dialog has no
        // parent.
        TFontDialogWindow window(qobject_cast<QWidget*>(parent()));
        TFontChoice current;
        current.Family = FontName;
        current.Size = FontSize;
        current.Bold = BoldSelected;
        current.Italic = ItalicSelected;
        current.Underline = UnderlineSelected;
        current.Strikeout = StrikethroughSelected;
        current.Color = FontColor;
        // setChoice runs first, so the window shows the stored values before the preview text is
        // set.
        window.setChoice(current);
        window.setPreviewText(PreviewText);
        if (window.exec() == QDialog::Accepted) {
            result = mrOk;
            // Every field is overwritten on OK, including a size of -1 when the size box was left
            // empty.
            const TFontChoice chosen = window.choice();
            FontName = chosen.Family;
            FontSize = chosen.Size;
            BoldSelected = chosen.Bold;
            ItalicSelected = chosen.Italic;
            UnderlineSelected = chosen.Underline;
            StrikethroughSelected = chosen.Strikeout;
            FontColor = chosen.Color;
        }
    }
    // The inner block has already destroyed the window, so the callback runs after it is closed,
    // for OK and for Cancel alike.
    if (OnDialogResult)
        OnDialogResult(this, result);
    return result == mrOk;
}
