#include "FormFont.h"

#include <QFontDatabase>
#include <QStringList>

QString app::FormFamily() {
    static const QString family = [] {
        const QStringList candidates{
            QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans Condensed"),
            QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans")};
        // The installed families by their own names: looking one up by name would take the font
        // system's aliases, which name some installed family for almost any name.
        const QStringList installed = QFontDatabase::families();
        for (const QString& candidate : candidates) {
            if (installed.contains(candidate, Qt::CaseInsensitive)) {
                return candidate;
            }
        }
        return candidates.first();
    }();
    return family;
}
