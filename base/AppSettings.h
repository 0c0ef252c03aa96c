#pragma once

#include <QRgb>
#include <QString>

// The current settings of the running program. The scene, the music and the
// settings dialog read the fields at the moment they need them; nothing is
// notified when a field changes.
struct TAppSettings
{
    double TaijiStep = 0.05;    // radians added to the figure's angle per frame
    double ParticleStep = 0.02; // particle progress added per frame
    int TaijiStyle = 0;
    QRgb FillColor = 0xFF000080;      // opaque navy
    bool Duilian = false;             // title banner and couplet panels shown
    bool Jingwen = false;             // bottom strip shown
    bool Pingbao = false;             // input ends the program
    bool AutoChangeFillColor = false; // true keeps the background at FillColor
    bool FixedStyle = false;
    bool Animation = false; // particle ring drawn
    bool LED = false;       // marquee caption
    int LEDStyle = 0;
    bool UpDown = false; // still picture with the fish one above the other
    QString Title;
    QString TitleFontName;
    float TitleFontSize = 0; // 0 or less: derived from the banner height
    bool TitleFontBold = true;
    bool TitleFontItalic = false;
    bool TitleFontUnderline = false;
    bool TitleFontStrikeout = false;
    QRgb TitleFontColor = 0xFFFFD700; // opaque gold
    QString MusicFile;
    bool MusicOn = true;
    QString LocalAppDataDir;
};

extern TAppSettings AppSettings;
