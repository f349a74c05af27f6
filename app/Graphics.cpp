/*
 * Sets up the fonts and the widget style the window is drawn with. The window's font family is
 * looked up once and kept in a function-local static, where an empty value means it has not been
 * looked up yet. WindowFont looks it up on first use when LoadWindowFonts has not been called.
 * Fonts are sized in pixels, so a text takes the same number of pixels whatever the screen's dpi.
 */
#include "app/Graphics.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPalette>
#include <QProxyStyle>

namespace {

// Tried in this order; the first file that registers and yields a family sets the window's family,
// and later files are registered without changing it.
const char* const TahomaFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

// A static local is built on first call, so no font work happens before the application object
// exists.
QString& WindowFamily() {
    static QString family;
    return family;
}

QFont PixelFont(const QString& AFamily, int APixelSize, bool ABold = false) {
    QFont font(AFamily);
    font.setPixelSize(APixelSize);
    font.setBold(ABold);
    return font;
}

// Only the check box metrics are changed; every other metric comes from the style it wraps.
class TWindowStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric AMetric, const QStyleOption* AOption,
                    const QWidget* AWidget) const override {
        switch (AMetric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
            return 13;
        case PM_CheckBoxLabelSpacing:
            return 4;
        default:
            return QProxyStyle::pixelMetric(AMetric, AOption, AWidget);
        }
    }
};

} // namespace

void InstallWindowStyle() {
    // QApplication takes ownership of the style object, so it is not deleted here.
    QApplication::setStyle(new TWindowStyle);
}

QColor clBtnFace() {
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

void LoadWindowFonts() {
    for (const char* path : TahomaFiles) {
        if (!QFile::exists(QString::fromLatin1(path)))
            continue;
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
        // A failed registration gives an invalid id and no families, so that file sets nothing.
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty() && WindowFamily().isEmpty())
            WindowFamily() = families.first();
    }
    // Reached when no listed file exists or none registered; the system's general font family is
    // used instead.
    if (WindowFamily().isEmpty())
        WindowFamily() = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont WindowFont() {
    // Looks the family up on first use, so the font is right even when LoadWindowFonts was never
    // called.
    if (WindowFamily().isEmpty())
        LoadWindowFonts();
    return PixelFont(WindowFamily(), 11);
}

QFont WarningFont() {
    QFont font = WindowFont();
    font.setPixelSize(15);
    font.setBold(true);
    return font;
}

QFont TitleFont() {
    QFont font = PixelFont(QStringLiteral("Times New Roman"), 16, true);
    font.setStyleHint(QFont::Serif);
    return font;
}

QFont TerminalFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(13); // 10 pt at 96 dpi
    return font;
}

QFont FixedListFont() {
    // Starts from TerminalFont so the list keeps the same face and changes only the size.
    QFont font = TerminalFont();
    font.setPixelSize(12);
    return font;
}
