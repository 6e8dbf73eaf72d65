/*
 * Reads and writes the window's settings as one INI group. read starts from a default-constructed
 * WindowSettings, so each key's default is that member's initial value. write creates the config
 * folder first and hands the group's five values to changeSettingsFile, which reports a failure
 * through error.
 */
#include "app/appsettings.h"

#include "base/settingsfile.h"

#include <QDir>
#include <QSettings>

namespace cm {

namespace {
const QString Section = QStringLiteral("TWorkFrm1");
const QString DesignFileKey = QStringLiteral("Active_DesignFile");
const QString TableKey = QStringLiteral("Active_Table");
const QString GeometryKey = QStringLiteral("Geometry");
const QString StateKey = QStringLiteral("WindowState");
const QString GridColumnsKey = QStringLiteral("LogGrid.Columns");
} // namespace

QString WindowSettings::fileName(const QString& configFolder)
{
    return QDir(configFolder).filePath(QStringLiteral("Cardmint.ini"));
}

WindowSettings WindowSettings::read(const QString& configFolder)
{
    WindowSettings s;
    QSettings file(fileName(configFolder), QSettings::IniFormat);
    file.beginGroup(Section);
    // The current member value is the default, so a missing key keeps it. Geometry, window state
    // and grid columns have no default and come back as empty arrays.
    s.activeDesignFile = file.value(DesignFileKey, s.activeDesignFile).toString();
    s.activeTable = file.value(TableKey, s.activeTable).toString();
    s.geometry = file.value(GeometryKey).toByteArray();
    s.windowState = file.value(StateKey).toByteArray();
    s.gridColumns = file.value(GridColumnsKey).toByteArray();
    return s;
}

bool WindowSettings::write(const QString& configFolder, QString* error) const
{
    QDir().mkpath(configFolder);
    return changeSettingsFile(fileName(configFolder), [this](QSettings& file) {
        file.beginGroup(Section);
        file.setValue(GeometryKey, geometry);
        file.setValue(StateKey, windowState);
        file.setValue(GridColumnsKey, gridColumns);
        file.setValue(TableKey, activeTable);
        file.setValue(DesignFileKey, activeDesignFile);
        file.endGroup();
    }, error);
}

} // namespace cm
