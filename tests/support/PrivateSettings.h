#pragma once

#include <QTemporaryDir>

// While it lives, the program's settings (QSettings, the user's scope) are read from and written
// to a folder of its own, empty at first, so that a test or a benchmark neither sees the settings
// a user kept nor leaves any behind. Make it before the first QSettings.
class PrivateSettings {
public:
    PrivateSettings();
    ~PrivateSettings();
    PrivateSettings(const PrivateSettings&) = delete;
    PrivateSettings& operator=(const PrivateSettings&) = delete;

private:
    QTemporaryDir folder_;
};
