/*
 * Reads the settings file into the values the settings dialog shows, each key through its
 * SettingsKey entry, and on the way stores the local data folder, the title font and the fill
 * colour in settings. Indices the dialog uses to pick list entries are kept within their lists.
 */
#include "store/SettingsStore.h"

#include "base/IniFile.h"
#include "i18n/Zovududerudavo.h"

#include <QDir>

namespace {

constexpr int ScrollDirectionCount = 3;

// Gives index when it lies in 0..count-1, else fallback; inList(5, 3, 0) gives 0.
int inList(int index, int count, int fallback)
{
    return index >= 0 && index < count ? index : fallback;
}

} // namespace

TDialogValues ReadDialogValues(TAppSettings& settings)
{
    namespace Key = SettingsKey;

    settings.LocalAppDataDir = LocalAppDataDir();
    // A folder that cannot be made only means every key reads its default.
    QDir().mkpath(SettingsDir());
    const TIniFile ini(SettingsIniPath());

    TDialogValues v;
    v.MoveSpeedIndex = Key::MoveSpeed.ReadForDialog(ini);
    v.TaijiStyleIndex = Key::TaijiStyle.ReadForDialog(ini);
    v.AnimationSpeedIndex = Key::AnimationSpeed.ReadForDialog(ini);
    const int speed = v.AnimationSpeedIndex;
    // An index outside the speed items leaves the text empty.
    v.AnimationSpeedText = speed >= 0 && speed < int(ParticleSpeedItems.size())
                               ? ParticleSpeedItems[std::size_t(speed)]
                               : QString();
    v.Duilian = Key::Duilian.Read(ini);
    v.Jingwen = Key::Jingwen.Read(ini);
    v.Pingbao = Key::Pingbao.Read(ini);
    v.AutoChangeFillColor = Key::AutoChangeFillColor.Read(ini);
    v.FixedStyle = Key::FixedStyle.Read(ini);
    v.Animation = Key::Animation.Read(ini);
    v.LED = Key::LED.Read(ini);
    // A stored 7 is no scroll direction and falls back to the dialog default.
    v.LEDStyleIndex = inList(Key::LEDStyle.ReadForDialog(ini), ScrollDirectionCount,
                             Key::LEDStyle.DialogDefault());
    v.UpDown = Key::UpDown.Read(ini);
    v.MusicFile = Key::MusicFile.Read(ini);
    v.MusicOn = Key::MusicOn.Read(ini);
    v.LangIndex = inList(Key::Lang.ReadForDialog(ini), LanguageCount, Key::Lang.DialogDefault());
    v.TitleText = ReadTitleText(Key::Title.Read(ini));

    ReadTitleFont(ini, settings);
    // Raises EConvertError on non-hexadecimal text, before settings.FillColor changes.
    v.FillColor = Key::FillColor.Read(ini);
    settings.FillColor = v.FillColor;
    return v;
}
