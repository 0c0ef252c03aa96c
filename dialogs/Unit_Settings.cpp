#include "dialogs/Unit_Settings.h"

#include "i18n/Zovududerudavo.h"

TSettingsForm* SettingsForm = nullptr;

namespace {
constexpr int DesignClientWidth = 594;
constexpr int DesignClientHeight = 490;
} // namespace

TSettingsForm::TSettingsForm(QWidget* owner) : QDialog(owner)
{
    setFixedSize(DesignClientWidth, DesignClientHeight);
    FormCreate();
}

TSettingsForm::~TSettingsForm()
{
    if (SettingsForm == this)
        SettingsForm = nullptr;
}

void TSettingsForm::FormCreate()
{
    LocalizeDlg();
}

void TSettingsForm::LocalizeDlg()
{
    setWindowTitle(CatalogueText(TxtSettings));
}
