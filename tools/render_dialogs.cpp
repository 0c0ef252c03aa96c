// Renders the settings dialog, its font dialog, the About box and the file
// and colour dialogs they open in one or more interface languages to PNG
// files, so their layout can be looked at without a screen:
// render_dialogs OUTDIR [LANGUAGE-INDEX...] (all 14 when none given).
// The settings come from a fresh, empty settings folder.

#include "base/AppSettings.h"
#include "dialogs/FontDialog.h"
#include "dialogs/Unit_About.h"
#include "dialogs/Unit_Settings.h"
#include "i18n/Zovududerudavo.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

const char* const LanguageFileNames[LanguageCount] = {
    "arabic",
    "simplified-chinese",
    "traditional-chinese",
    "english",
    "french",
    "german",
    "hindi",
    "italian",
    "japanese",
    "korean",
    "portuguese",
    "russian",
    "spanish",
    "swahili",
};

bool Save(QWidget& window, const QString& path)
{
    window.show();
    QApplication::processEvents();
    const bool saved = window.grab().save(path);
    window.hide();
    if (!saved)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    qputenv("LOCALAPPDATA", QFile::encodeName(settings.path()));
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: render_dialogs OUTDIR [LANGUAGE-INDEX...]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    QList<int> languages;
    for (int i = 2; i < argc; ++i)
        languages << std::atoi(argv[i]);
    if (languages.isEmpty())
        for (int i = 0; i < LanguageCount; ++i)
            languages << i;

    bool ok = true;
    for (const int language : languages) {
        if (language < 0 || language >= LanguageCount) {
            std::fprintf(stderr, "no language %d\n", language);
            return 2;
        }
        SwitchLanguage(language);
        const QString name = QString::fromLatin1(LanguageFileNames[language]);
        TSettingsForm settingsForm;
        ok &= Save(settingsForm, out.filePath(QStringLiteral("settings-%1.png").arg(name)));
        TForm_About about;
        ok &= Save(about, out.filePath(QStringLiteral("about-%1.png").arg(name)));
        TFontDialogWindow font;
        TFontChoice choice;
        choice.Family = AppSettings.TitleFontName;
        choice.Bold = AppSettings.TitleFontBold;
        choice.Color = AppSettings.TitleFontColor;
        font.setChoice(choice);
        ok &= Save(font, out.filePath(QStringLiteral("font-%1.png").arg(name)));
        // Qt's own dialogs, as the settings dialog and the font dialog open
        // them: their texts come from Qt's translation for the language.
        QFileDialog music(nullptr, CatalogueText(TxtMusicDialogTitle), settings.path());
        music.setFileMode(QFileDialog::ExistingFile);
        ok &= Save(music, out.filePath(QStringLiteral("music-%1.png").arg(name)));
        QColorDialog color(QColor::fromRgb(AppSettings.TitleFontColor));
        ok &= Save(color, out.filePath(QStringLiteral("colour-%1.png").arg(name)));
    }
    return ok ? 0 : 1;
}
