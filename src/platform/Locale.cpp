#include "platform/Locale.h"

#include "core/CodePage.h"

#include <QLocale>

char DecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() < 0x80) {
        return char(point.at(0).unicode());
    }
    return '.';
}

int AnsiCodePage() {
    const QString name = QLocale().name();
    const QString language = name.section(QLatin1Char('_'), 0, 0);
    return zelmora::AnsiCodePageForLanguage(language.toStdString());
}

std::string ToAnsi(const QString& text) {
    return ToAnsi(text, AnsiCodePage());
}

std::string ToAnsi(const QString& text, int codePage) {
    return zelmora::ToAnsi(text.toUtf8().toStdString(), codePage);
}
