#include "platform/Locale.h"

#include "core/CodePage.h"

#include <QLocale>

namespace platform {

char DecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() < 0x80) {
        return char(point.at(0).unicode());
    }
    return '.';
}

int AnsiCodePage() {
    // The whole name, so that the region can choose too (Traditional Chinese in zh_TW).
    return zelmora::AnsiCodePageForLanguage(QLocale().name().toStdString());
}

std::string ToAnsi(const QString& text, int codePage) {
    return zelmora::ToAnsi(text.toUtf8().toStdString(), codePage);
}

} // namespace platform
