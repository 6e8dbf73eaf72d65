// The designer's settings file, written when the main window closes; of it
// only "New texts are transparent" is read back at the next start.
#include "designer/designercore.h"

#include "base/settingsfile.h"
#include "designer/document.h"
#include "report/design.h"

#include <QSettings>

namespace cm {

// Passes writeSettings as the callback to changeSettingsFile and returns its result, with error
// handed on to it.
bool DesignerCore::saveSettings(const QString& fileName, QString* error) const
{
    return changeSettingsFile(fileName, [this](QSettings& ini) { writeSettings(ini); }, error);
}

// Booleans go out as 1 or 0, which loadSettings reads back with toInt and treats any nonzero value
// as true. The page ruler and the units come from the current report rather than from options_,
// and colours are widened to qint64.
void DesignerCore::writeSettings(QSettings& ini) const
{
    auto flag = [](bool b) { return b ? 1 : 0; };
    ini.beginGroup(QStringLiteral("User"));
    ini.setValue(QStringLiteral("AllowBlockEdit"), flag(options_.allowBlockEdit));
    ini.setValue(QStringLiteral("AllowNewCalcFields"), flag(options_.allowNewCalcFields));
    ini.setValue(QStringLiteral("AllowSQLEdit"), flag(options_.allowSQLEdit));
    ini.setValue(QStringLiteral("QueriesOnlyInDBSetup"), flag(options_.queriesOnlyInDBSetup));
    ini.setValue(QStringLiteral("QueriesOnlyInExpert"), flag(options_.queriesOnlyInExpert));
    ini.endGroup();
    ini.beginGroup(QStringLiteral("Editor"));
    ini.setValue(QStringLiteral("GridSizeX"), options_.gridSizeX);
    ini.setValue(QStringLiteral("GridSizeY"), options_.gridSizeY);
    ini.setValue(QStringLiteral("KeyboardMoveX"), options_.keyboardMoveX);
    ini.setValue(QStringLiteral("KeyboardMoveY"), options_.keyboardMoveY);
    ini.setValue(QStringLiteral("NewTextsTransparent"), flag(options_.newTextsTransparent));
    ini.endGroup();
    ini.beginGroup(QStringLiteral("Display"));
    ini.setValue(QStringLiteral("ComponentFrameColor"), qint64(options_.componentFrameColor));
    ini.setValue(QStringLiteral("ComponentFrameStyle"), options_.componentFrameStyle);
    ini.setValue(QStringLiteral("ShowComponentFrames"), flag(options_.showComponentFrames));
    ini.setValue(QStringLiteral("ShowBandNames"), flag(options_.showBandNames));
    ini.setValue(QStringLiteral("BandNameFont.Color"), qint64(options_.bandNameFont.color()));
    TQRDesignReport& report = document_.report();
    ini.setValue(QStringLiteral("Report.Page.Ruler"), flag(report.page.ruler()));
    ini.setValue(QStringLiteral("Units"), int(report.units()));
    ini.endGroup();
}

void DesignerCore::loadSettings(const QString& fileName)
{
    // The other keys are written only: each run starts with the window's values.
    const QSettings ini(fileName, QSettings::IniFormat);
    // The key is the "Editor" group plus the name that writeSettings uses. The default is the
    // current value, so a missing file or key leaves the option unchanged, while a non-numeric
    // value reads as 0, which is false.
    options_.newTextsTransparent =
        ini.value(QStringLiteral("Editor/NewTextsTransparent"), options_.newTextsTransparent ? 1 : 0).toInt() != 0;
}

} // namespace cm
