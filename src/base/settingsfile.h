#pragma once
// Settings (INI) files changed and written whole or not at all. QSettings
// writes through QSaveFile, which on a full disk can leave an empty file in
// place of the old one and still report no error; so the change is made on
// a copy beside the file, the copy is read back and checked, and only then
// takes the file's name.
#include <QString>

#include <functional>

class QSettings;

namespace cm {

// Applies `change` to the settings in `fileName` (created when missing);
// false with the message in `error` (naming the file and the cause, e.g.
// "No space left on device") when they cannot be written. The old file is
// then as it was.
bool changeSettingsFile(const QString& fileName, const std::function<void(QSettings&)>& change, QString* error);

} // namespace cm
