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
    // Every code page keeps ASCII as it is, so a text of ASCII alone (a number, as a rule) is
    // copied straight across, without the detour through UTF-8.
    std::string ascii(static_cast<std::size_t>(text.size()), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            // The code page converts character by character: the ASCII before i stays as copied.
            const QByteArray rest = QStringView(text).sliced(i).toUtf8();
            ascii.resize(static_cast<std::size_t>(i));
            ascii += zelmora::ToAnsi(
                std::string_view(rest.constData(), static_cast<std::size_t>(rest.size())),
                codePage);
            return ascii;
        }
        ascii[static_cast<std::size_t>(i)] = static_cast<char>(c);
    }
    return ascii;
}

} // namespace platform
