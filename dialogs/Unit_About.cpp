#include "dialogs/Unit_About.h"

#include "i18n/Zovududerudavo.h"

TForm_About* Form_About = nullptr;

namespace {
constexpr int DesignClientWidth = 328;
constexpr int DesignClientHeight = 184;
} // namespace

TForm_About::TForm_About(QWidget* owner) : QDialog(owner)
{
    setFixedSize(DesignClientWidth, DesignClientHeight);
}

TForm_About::~TForm_About()
{
    if (Form_About == this)
        Form_About = nullptr;
}

void TForm_About::LocalizeDlg()
{
    setWindowTitle(CatalogueText(TxtAboutCaption));
}

void TForm_About::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    LocalizeDlg();
}
