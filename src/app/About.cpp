#include "About.h"

#include "FormFont.h"

#include "core/VersionText.h"
#include "platform/Shell.h"
#include "platform/VersionInfo.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QTextBlock>
#include <algorithm>

namespace {

// One memo line per entry; the trailing blanks belong to the text.
const char* const kUsageLines[] = {
    "A program használata röviden a következő: ",
    "",
    "1. A kép betöltés gombbal betöltjük a diagramot tartalamzó BMP vagy JPG képet. ",
    "",
    "2. Meghatározzuk a tengelyeket. Ehhez négyszer kell a képen kattintani, és mindegyiknél "
    "megadni, ",
    "hogy az a kattintás melyik tengelyen melyik pontot definiálja. A pontok pontos kijelölését "
    "segítit a jobb ",
    "oldalt található kép nagyító rész. A kép szélén egy-egy marker jelzi is, hogy hová adtuk meg "
    "a pontot. ",
    "Ezt követően oldalt megadjuk, hogy a skálák ezen pontjaihoz milyen érték tartozik, illetve a "
    "skála ",
    "típusát. ",
    "",
    "3. Ezek után átváltunk a skála megadásról az adat megadásra. Most ha az egeret mozgatjuk, "
    "akkor a ",
    "szálkeresztnek megfelelő értékek ki is íródnak. Ha nem, akkor annak oka, hogy vagy nincs a "
    "négy pont ",
    "megadva, vagy az értékek nem megfelelőek. (Logaritmikus skála esetén csak pozitív értékek "
    "lehetnek, ",
    "illetve a min és max érték mindig különböző legyen, a markerek közt legyen távolság.) ",
    "",
    "4. Ha a diagram területén kattintunk, az egy-egy újabb pont bevitelét jelenti a táblázatba. A "
    "táblázatból ",
    "értéket úgy törölhetünk, hogy az x érték megadásra szolgáló mező tartalmát töröljük. A "
    "program mindig ",
    "az első üres x cellába írja az új pontot, vagy a táblázat végére, amit automatikusan bővit, "
    "ha betelt. ",
    "",
    "5. A táblázat adatai az adatok mentése gombbal CSV fájlba menthetjük, amit az Excell fel tud "
    "dolgozni. ",
    "",
    "6. Ha több görbét akarunk egymás után felvenni, az adatok mentése után a táblázat törlése ",
    "segítségével törölhetők az előző értékek. ",
    "",
    "7. A felvett pontokra polinomot is illeszthetünk. Az illesztés után megjelenik a közelítő "
    "függvény az ",
    "ábrán, a megadott pontokkal együtt, illetve megjelennek a jobb oldali listában a polinom "
    "együtthatók a ",
    "megadott sorrendben és a hiba érték, illetve az együtthatók automatikusan a vágólapra "
    "kerülnek, ",
    "ahonnan Excelbe beilleszthetők.",
};

// The smallest memo font the usage text is shrunk to.
constexpr int kMinimumMemoPixels = 8;

void SetPixelSize(QWidget* widget, int pixels) {
    QFont font = widget->font();
    font.setPixelSize(pixels);
    widget->setFont(font);
}

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner) {
    setFont(QFont(app::FormFamily()));
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetPixelSize(this, 11);
    SetPixelSize(ProductName, 13);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    face.setColor(QPalette::WindowText, Qt::black);
    setPalette(face);
    setAutoFillBackground(true);
    SetTextColour(Label1, Qt::blue);
    SetTextColour(Label3, Qt::blue);

    QStringList usage;
    for (const char* line : kUsageLines) {
        usage << QString::fromUtf8(line);
    }
    Memo1->setPlainText(usage.join(QLatin1Char('\n')));
    FitUsageTextToMemo();

    Label1->installEventFilter(this);
    Label3->installEventFilter(this);

    ShowVersion();
    // The labels size themselves to their texts; only their positions are designed.
    for (QLabel* label : {ProductName, Version, Copyright, Comments, Label1, Label2, Label3}) {
        label->adjustSize();
    }

    // Centred on the desktop by the dialog's own size: the window manager's frame is not known
    // before the window is shown.
    if (const QScreen* desktop = QGuiApplication::primaryScreen()) {
        move(desktop->geometry().center() - rect().center());
    }
    OKButton->setFocus();
}

// The usage text is broken into lines for a memo of this width in the narrower design font. Our
// stand-in for that font is wider, so the memo takes it as many pixels smaller as the widest line
// needs to fit between the memo's margins; otherwise each line would wrap and leave a word or two
// on a line of its own.
void TAboutBox::FitUsageTextToMemo() {
    const double textWidth = Memo1->width() - 2 * Memo1->frameWidth() -
                             Memo1->verticalScrollBar()->sizeHint().width() -
                             2 * Memo1->document()->documentMargin();
    QFont font = Memo1->font();
    for (int pixels = font.pixelSize(); pixels >= kMinimumMemoPixels; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetricsF metrics(font);
        double widest = 0;
        for (QTextBlock line = Memo1->document()->begin(); line.isValid(); line = line.next()) {
            widest = std::max(widest, metrics.horizontalAdvance(line.text()));
        }
        if (widest <= textWidth) {
            break;
        }
    }
    Memo1->setFont(font);
}

void TAboutBox::wwwClick(QObject* sender) {
    if (const auto* label = qobject_cast<const QLabel*>(sender)) {
        platform::ShellOpen(label->text());
    }
}

void TAboutBox::mailClick(QObject* sender) {
    if (const auto* label = qobject_cast<const QLabel*>(sender)) {
        platform::ShellOpen(QStringLiteral("mailto:") + label->text());
    }
}

// A label click: the left button released over the label it went down on (the mouse grab sends the
// release to that label).
bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == Label1 || watched == Label3) && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* label = static_cast<QLabel*>(watched);
        if (mouse->button() == Qt::LeftButton &&
            label->rect().contains(mouse->position().toPoint())) {
            if (watched == Label1) {
                wwwClick(watched);
            } else {
                mailClick(watched);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The version record and the executable's modification date; without a record, or when the
// file's date cannot be read, the designed text stays.
void TAboutBox::ShowVersion() {
    const std::optional<TVersionRecord> record = platform::ProgramVersion();
    if (!record) {
        return;
    }
    const std::optional<QDate> date = platform::FileDate(platform::ExeName());
    if (!date) {
        return;
    }
    Version->setText(QString::fromStdString(zelmora::VersionLabel(
        record->major, record->minor, static_cast<unsigned>(date->year()),
        static_cast<unsigned>(date->month()), static_cast<unsigned>(date->day()))));
}
